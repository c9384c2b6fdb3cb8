// The player's worker thread: owns the waveOut device, pulls PCM from the
// player's input into six buffers and keeps them queued, acting on the
// commands the user-interface thread posts (WM_USER) and on the device's
// notices. Commands only set flags and post; everything else happens here,
// under the player's lock.
//
// Device states:
//
//   0 closed --command, play requested, data pulled (open_device)--> 1 playing
//   1 --source ran dry (fill_buffers in MM_WOM_OPEN / MM_WOM_DONE)--> 2 draining
//   1 --command, play not requested (stop): waveOutReset-----------> 2
//   2 --last buffer back (MM_WOM_OPEN / MM_WOM_DONE): waveOutClose; then
//       MM_WOM_CLOSE: reset_player, finished------------------------> 0
//   2 --command with play and restart requested: reset_player-------> 0
//   1 --waveOutOpen fails: reset_player, finished, play dropped-----> 0
//
// Notices of a device that was already given up (reset while draining) are
// recognised by their handle and ignored. Pause and resume act on the device
// without changing the state.
#pragma once

#include "audio/AudioChunk.h"
#include "core/Lock.h"
#include "core/Thread.h"
#include "platform/WaveApi.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class MessageQueue;
struct Message;
}

namespace audio {

class PlayerPCM;

class PlayerWorker {
public:
    static constexpr int buffer_count = 6;
    // Frames asked of the source per pull, so readers work in large reads.
    static constexpr int32_t pull_frames = 16384;

    explicit PlayerWorker(PlayerPCM& owner);
    ~PlayerWorker();
    PlayerWorker(const PlayerWorker&) = delete;
    PlayerWorker& operator=(const PlayerWorker&) = delete;

    void play();
    void pause();
    void stop();
    void set_volume(double volume);
    double volume() const { return m_volume; }
    double level(int channel) const;
    bool is_finished() const { return m_finished; }
    uint32_t frames_pulled() const { return m_frames_total; }
    // Frames the device has finished playing since it opened.
    uint32_t frames_played() const { return m_frames_played; }

private:
    void run();
    void wait_until_ready();
    void post_command();
    void handle(const platform::Message& message);
    void on_command();
    void on_open(platform::HWAVEOUT handle);
    void on_done(platform::HWAVEOUT handle, platform::WAVEHDR* header);
    void on_close(platform::HWAVEOUT handle);
    // After an open or a returned buffer: refill while playing, close once
    // draining and no buffer is at the device.
    void keep_going();
    AudioChunk pull();
    void open_device();
    // True when all six buffers went to the device.
    bool fill_buffers();
    void take_levels(const platform::WAVEHDR& header);
    void reset_player();
    bool any_in_use() const;
    void apply_volume();

    PlayerPCM& m_owner;
    os::Lock& m_lock;

    std::array<platform::WAVEHDR, buffer_count> m_headers {};
    std::vector<std::vector<uint8_t>> m_buffers;
    uint32_t m_buffer_size { 0 };
    std::atomic<platform::HWAVEOUT> m_device { 0 };
    bool m_device_closing { false };
    AudioFormat m_format;
    AudioChunk m_carry;
    std::atomic<uint32_t> m_frames_total { 0 };
    std::atomic<uint32_t> m_frames_played { 0 };
    std::atomic<double> m_volume { 1.0 };
    std::array<std::atomic<double>, 2> m_levels {};
    int m_state { 0 };

    std::atomic<bool> m_play_requested { false };
    std::atomic<bool> m_pause_requested { false };
    std::atomic<bool> m_restart_requested { false };
    bool m_paused { false };
    std::atomic<bool> m_finished { true };

    // The queue-ready event: set once the worker's message queue exists.
    std::mutex m_ready_mutex;
    std::condition_variable m_ready_changed;
    bool m_ready { false };
    uint32_t m_thread_id { 0 };

    std::atomic<bool> m_stop { false };
    std::unique_ptr<os::Thread> m_thread;
};

}
