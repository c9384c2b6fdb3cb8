// Decouples the capture thread from encoding and file writing: chunks pushed
// in are queued under a short lock, and a worker thread of its own feeds them
// downstream. It refuses audio for good (until reset) once the queue holds
// more than 10,000,000 bytes or free physical memory falls to 999,999 bytes.
//
//   valid --on_data: overflow or low memory--> invalid --reset--> valid
//
// Whenever the worker has fed the last queued chunk it tells the chain below
// (on_idle), so writers that collect data for bigger writes put it on disk.
//
// The worker never holds the queue lock while feeding, so the capture thread
// never waits for the file system; it holds the output lock instead, so
// unlinking the output waits for the chunk in flight and the old consumer may
// be destroyed as soon as connect() returns.
#pragma once

#include "audio/AudioStage.h"
#include "core/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace audio {

class ActiveBuffer : public AudioStage {
public:
    // Free physical memory in bytes; 0 when the platform cannot tell.
    using MemoryProbe = std::function<uint64_t()>;

    static constexpr uint32_t max_queued_bytes = 10000000;
    static constexpr uint64_t min_free_memory = 1000000;

    // The probe defaults to the platform's available memory.
    explicit ActiveBuffer(MemoryProbe probe = {});
    // Stops the worker (a chunk being fed is finished) and drops the queue.
    ~ActiveBuffer() override;

    // Queues the chunk (sharing its block) and wakes the worker; drops it
    // when invalid or when a limit turns the buffer invalid.
    void on_data(const AudioChunk& chunk) override;
    // Push only: nothing to pull.
    AudioChunk get_data(int32_t) override { return {}; }

    bool is_valid();
    uint32_t queued_bytes();
    uint32_t queued_chunks();
    // Empties the queue and makes the buffer valid again.
    void reset();

private:
    void run();
    // Under m_lock: the limits; false (with a log line) turns the buffer invalid.
    bool has_room();

    MemoryProbe m_probe;
    std::deque<AudioChunk> m_queue;
    uint32_t m_queued_bytes { 0 };
    bool m_valid { true };
    bool m_stop { false };
    std::condition_variable_any m_wake;
    std::unique_ptr<os::Thread> m_worker;
};

}
