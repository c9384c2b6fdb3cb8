// One open playback device: the headers written to it, played in order on
// the port's own thread through the back end's stream with the volume
// applied, each marked WHDR_DONE and announced with MM_WOM_DONE once played.
//
//   open --write--> playing --pause--> paused --restart--> playing
//   any  --reset--> idle, every queued header returned done, unpaused
//   idle --close--> closed (MM_WOM_CLOSE); refused while headers are queued
//
// A stream whose device is gone drops the sound but still returns the
// headers, so an owner waiting for them never hangs.
#pragma once

#include "platform/WaveApi.h"
#include "platform/WaveBackend.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class WaveOutPort {
public:
    WaveOutPort(HWAVEOUT handle, std::unique_ptr<WavePlaybackStream> stream, const WAVEFORMATEX& format,
        uint32_t callback_thread);
    ~WaveOutPort();
    WaveOutPort(const WaveOutPort&) = delete;
    WaveOutPort& operator=(const WaveOutPort&) = delete;

    MMRESULT write(WAVEHDR* header);
    MMRESULT unprepare(WAVEHDR* header);
    void pause();
    void restart();
    void reset();
    MMRESULT close();
    void set_volume(uint32_t volume) { m_volume = volume; }

private:
    void run();
    // Plays the front header from offset on, outside the lock; stops early
    // on pause, reset or close.
    size_t play(const WAVEHDR& header, size_t offset);
    // Scales a slice by the volume into the scratch buffer.
    const uint8_t* scaled(const uint8_t* bytes, size_t count);
    void complete_front();
    void post(uint32_t message, intptr_t lparam);

    const HWAVEOUT m_handle;
    const std::unique_ptr<WavePlaybackStream> m_stream;
    const uint32_t m_callback_thread;
    const WAVEFORMATEX m_format;
    const size_t m_slice_bytes;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<WAVEHDR*> m_queue;
    size_t m_front_offset { 0 };
    std::atomic<bool> m_paused { false };
    std::atomic<bool> m_interrupt { false };
    std::atomic<bool> m_quit { false };
    std::atomic<uint32_t> m_volume { 0xFFFFFFFFu };
    bool m_busy { false };
    bool m_discarded { false };
    std::vector<uint8_t> m_scratch;
    std::thread m_thread;
};

}
