// One open capture device: the headers queued on it, filled in order on the
// port's own thread from the back end's stream, each marked WHDR_DONE and
// announced with MM_WIM_DATA to the callback thread when full (or when
// capture stops or the device ends). A device that ends on its own (end of
// input, unplugged) posts MM_WIM_CLOSE at once; the owner still has to close
// it, which then posts nothing more.
//
//   open --start--> capturing --stop--> stopped --start--> capturing
//   any  --reset--> stopped, every queued header returned done
//   any  --device ends--> ended (headers stay queued until reset)
#pragma once

#include "platform/WaveApi.h"
#include "platform/WaveBackend.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class WaveInPort {
public:
    WaveInPort(HWAVEIN handle, std::unique_ptr<WaveCaptureStream> stream, const WAVEFORMATEX& format,
        uint32_t callback_thread);
    // Stops the thread; queued headers are left as they are.
    ~WaveInPort();
    WaveInPort(const WaveInPort&) = delete;
    WaveInPort& operator=(const WaveInPort&) = delete;

    MMRESULT add(WAVEHDR* header);
    MMRESULT unprepare(WAVEHDR* header);
    void start();
    // The header being filled is returned with what it holds.
    void stop();
    void reset();
    // WAVERR_STILLPLAYING while headers are queued.
    MMRESULT close();

private:
    void run();
    // Fills the front header outside the lock; false when the device ended.
    bool fill(WAVEHDR& header, size_t& filled);
    // With the lock held: pops the front header, marks it done, posts it.
    void complete_front(uint32_t bytes);
    void post(uint32_t message, intptr_t lparam);
    // Stops the thread working on a header and waits until it has let go.
    void hold(std::unique_lock<std::mutex>& lock);

    const HWAVEIN m_handle;
    const std::unique_ptr<WaveCaptureStream> m_stream;
    const uint32_t m_callback_thread;
    const size_t m_block_align;
    const size_t m_slice_bytes;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<WAVEHDR*> m_queue;
    // Bytes already in the front header (kept over a stop).
    size_t m_front_filled { 0 };
    std::atomic<bool> m_started { false };
    std::atomic<bool> m_quit { false };
    bool m_busy { false };
    bool m_ended { false };
    bool m_closed { false };
    std::thread m_thread;
};

}
