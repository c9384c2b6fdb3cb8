// The capture device work of a RecorderPCM: ten 200 ms buffers queued on the
// waveIn device, a worker thread that starts capture on request and hands
// every filled buffer on, in device order, as a chunk pushed into the
// owner's output (so the whole chain up to the active buffer runs on the
// worker). The worker holds the recorder's lock while it feeds, so a stage
// of the chain must never call back into the recorder.
//
// Device states and what moves between them:
//
//   0 waiting --MM_WIM_OPEN (worker)--> 1 opened --start request (worker)--> 2 capturing
//   constructor: waveInOpen fails ---------------------------------------> 3 finished
//   1 with no device handle (worker) -------------------------------------> 3
//   2 --MM_WIM_CLOSE: the device ended on its own (worker) ---------------> 3
//   any --destructor------------------------------------------------------> 3
//
// Failures: a failed open leaves state 3 (is_ok false, start false); a failed
// waveInStart leaves state 1 with the stopped flag set and no data flows;
// failed prepare, add and unprepare calls are logged and the other buffers go on.
#pragma once

#include "platform/WaveApi.h"
#include "core/Lock.h"
#include "core/Log.h"
#include "core/Thread.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class MessageQueue;
}

namespace audio {

class RecorderPCM;

class RecorderPCMImpl {
public:
    static constexpr int buffer_count = 10;

    RecorderPCMImpl(int32_t channels, int32_t sample_rate, int32_t bits_per_sample, RecorderPCM& owner,
        uint32_t device = platform::WAVE_MAPPER);
    ~RecorderPCMImpl();
    RecorderPCMImpl(const RecorderPCMImpl&) = delete;
    RecorderPCMImpl& operator=(const RecorderPCMImpl&) = delete;

    bool start();
    bool pause();
    bool is_paused();
    bool is_ok();

    // 200 ms of audio rounded down to an even byte count.
    static uint32_t buffer_size_for(int32_t channels, int32_t sample_rate, int32_t bits_per_sample);

private:
    void run();
    // State 1 with a start request: queue the ten buffers and start.
    void start_capture();
    // State 2: hands every filled buffer on and queues it again.
    void feed_consumer();
    // Waits up to 100 ms for the device's notices and acts on them; false
    // when the worker must leave.
    void take_notices(platform::MessageQueue& queue);
    void handle_notice(uint32_t message);
    void nudge_worker();
    void queue_header(platform::WAVEHDR& header, os::LogLine& log);

    os::Lock m_lock;
    std::array<platform::WAVEHDR, buffer_count> m_headers {};
    std::vector<std::vector<uint8_t>> m_buffers;
    uint32_t m_buffer_size;
    RecorderPCM& m_owner;
    platform::HWAVEIN m_device { 0 };
    const int32_t m_channels;
    const int32_t m_sample_rate;
    const int32_t m_bits_per_sample;
    int m_next { 0 };
    bool m_stopped { false };
    bool m_start_requested { false };
    int m_state { 0 };

    std::atomic<bool> m_stop { false };
    uint32_t m_thread_id { 0 };
    std::unique_ptr<os::Thread> m_thread;
};

}
