// A scripted waveform-audio device for recorder and player tests: it keeps
// the headers it is given, posts the notices a device posts, counts the
// calls, and lets the test decide when (and in which order) headers finish.
#pragma once

#include "platform/MessageQueue.h"
#include "platform/WaveApi.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

using namespace platform;

// Polls a condition until it holds or a generous bound passes, so a fault
// fails the test rather than hanging it.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    // The condition is checked before the deadline, so one that already holds returns true even
    // with a zero bound; otherwise it is polled about once a millisecond.
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Each call takes m_mutex, so the test thread and a worker under test can both use the fake at
// once. Notices go out through post() to the message queue of the thread whose id was passed as
// the open callback.
class FakeWaveApi : public WaveApi {
public:
    // Failures to give from the next call of that name.
    MMRESULT fail_in_open { MMSYSERR_NOERROR };
    // A non-zero code is returned by every later call of that name, since nothing here resets it;
    // the call is still counted.
    MMRESULT fail_in_start { MMSYSERR_NOERROR };
    MMRESULT fail_out_open { MMSYSERR_NOERROR };
    // Output headers are played and returned as soon as they are written.
    void set_auto_play(bool on)
    {
        std::lock_guard lock(m_mutex);
        // Takes effect at the next out_write; buffers already queued stay until play_one or a
        // reset.
        m_auto_play = on;
    }
    // A reset takes the buffers back but posts their MM_WOM_DONE notices only
    // at release_returns(), as a slow device would.
    void set_hold_returns(bool on)
    {
        std::lock_guard lock(m_mutex);
        // Read by out_reset for each buffer it takes back, so it must be set before the reset to
        // hold that reset's notices.
        m_hold_returns = on;
    }
    void release_returns()
    {
        std::lock_guard lock(m_mutex);
        // Notices go out in the order the resets took the buffers back, each with the handle that
        // was current at its reset.
        for (auto& [handle, header] : m_held)
            post(m_out_callback, MM_WOM_DONE, handle, reinterpret_cast<intptr_t>(header));
        m_held.clear();
    }
    // The device's queue had buffers still in it when it was closed.
    bool closed_with_queued()
    {
        std::lock_guard lock(m_mutex);
        // Set by in_close and never cleared here.
        return m_closed_with_queued;
    }

    int calls(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        // operator[] adds a zero entry for a name never called, so an unknown name reads 0.
        return m_calls[name];
    }
    std::vector<uint32_t> volumes()
    {
        std::lock_guard lock(m_mutex);
        return m_volumes;
    }
    std::vector<WAVEFORMATEX> out_formats()
    {
        std::lock_guard lock(m_mutex);
        return m_out_formats;
    }
    std::vector<uint8_t> played()
    {
        std::lock_guard lock(m_mutex);
        return m_played;
    }
    int most_open_outputs()
    {
        std::lock_guard lock(m_mutex);
        return m_most_open;
    }
    size_t out_queued()
    {
        std::lock_guard lock(m_mutex);
        return m_out_queue.size();
    }
    // Capture headers in the order they were first added (the recorder's 0 ... 9).
    WAVEHDR* in_header(size_t index)
    {
        std::lock_guard lock(m_mutex);
        // An index past the headers seen so far yields null rather than throwing.
        return index < m_in_headers.size() ? m_in_headers[index] : nullptr;
    }
    bool in_started()
    {
        std::lock_guard lock(m_mutex);
        return m_in_started;
    }

    // The device fills a capture header with these bytes and returns it.
    // Without notify no MM_WIM_DATA is posted: the worker finds the header
    // done at its next look.
    void fill(size_t index, const std::vector<uint8_t>& bytes, bool notify = true)
    {
        std::lock_guard lock(m_mutex);
        WAVEHDR* header = m_in_headers.at(index);
        // Bytes beyond the header's capacity are dropped: 5000 bytes into a 4096-byte header
        // record 4096.
        std::memcpy(header->lpData, bytes.data(), std::min<size_t>(bytes.size(), header->dwBufferLength));
        header->dwBytesRecorded = static_cast<uint32_t>(std::min<size_t>(bytes.size(), header->dwBufferLength));
        // finish clears WHDR_INQUEUE and sets WHDR_DONE, which is what a worker looking at the
        // flags sees even without the notice.
        finish(*header, header_flags(*header));
        if (notify)
            post(m_in_callback, MM_WIM_DATA, m_in_handle, reinterpret_cast<intptr_t>(header));
    }
    // The capture device goes away on its own.
    void unplug()
    {
        std::lock_guard lock(m_mutex);
        // Only the close notice is posted; the handle, headers and started state stay as they
        // were.
        post(m_in_callback, MM_WIM_CLOSE, m_in_handle, 0);
    }
    // The output device finishes the oldest buffer written to it.
    bool play_one()
    {
        std::lock_guard lock(m_mutex);
        if (m_out_queue.empty())
            return false;
        play_front();
        return true;
    }

    MMRESULT in_open(HWAVEIN* handle, uint32_t, const WAVEFORMATEX*, uintptr_t callback, uintptr_t, uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        // Counted even when the call then fails.
        ++m_calls["waveInOpen"];
        if (fail_in_open)
            return fail_in_open;
        *handle = m_in_handle = ++m_next_handle;
        // The callback is taken as a thread id: notices reach that thread's message queue.
        m_in_callback = static_cast<uint32_t>(callback);
        post(m_in_callback, MM_WIM_OPEN, *handle, 0);
        return MMSYSERR_NOERROR;
    }
    MMRESULT in_prepare_header(HWAVEIN, WAVEHDR* header, uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveInPrepareHeader"];
        set_header_flags(*header, header_flags(*header) | WHDR_PREPARED);
        return MMSYSERR_NOERROR;
    }
    MMRESULT in_unprepare_header(HWAVEIN, WAVEHDR* header, uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveInUnprepareHeader"];
        set_header_flags(*header, header_flags(*header) & ~WHDR_PREPARED);
        return MMSYSERR_NOERROR;
    }
    MMRESULT in_add_buffer(HWAVEIN, WAVEHDR* header, uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveInAddBuffer"];
        // A header added again after being returned keeps its first index, so in_header(i) stays
        // stable across requeues.
        if (std::find(m_in_headers.begin(), m_in_headers.end(), header) == m_in_headers.end())
            m_in_headers.push_back(header);
        // Adding clears WHDR_DONE, so a returned header looks in flight again.
        set_header_flags(*header, (header_flags(*header) | WHDR_INQUEUE) & ~WHDR_DONE);
        return MMSYSERR_NOERROR;
    }
    MMRESULT in_start(HWAVEIN) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveInStart"];
        if (fail_in_start)
            return fail_in_start;
        m_in_started = true;
        return MMSYSERR_NOERROR;
    }
    MMRESULT in_stop(HWAVEIN) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveInStop"];
        m_in_started = false;
        return MMSYSERR_NOERROR;
    }
    MMRESULT in_reset(HWAVEIN) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveInReset"];
        m_in_started = false;
        // Every still-queued header comes back marked done, but no MM_WIM_DATA is posted for it.
        for (WAVEHDR* header : m_in_headers) {
            const uint32_t flags = header_flags(*header);
            if (flags & WHDR_INQUEUE)
                finish(*header, flags);
        }
        return MMSYSERR_NOERROR;
    }
    MMRESULT in_close(HWAVEIN) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveInClose"];
        // Closing with any header still queued fails and records the fact; the input stays open.
        for (WAVEHDR* header : m_in_headers) {
            if (header_flags(*header) & WHDR_INQUEUE) {
                m_closed_with_queued = true;
                return WAVERR_STILLPLAYING;
            }
        }
        return MMSYSERR_NOERROR;
    }

    MMRESULT out_open(HWAVEOUT* handle, uint32_t, const WAVEFORMATEX* format, uintptr_t callback, uintptr_t,
        uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveOutOpen"];
        if (fail_out_open)
            return fail_out_open;
        *handle = m_out_handle = ++m_next_handle;
        m_out_callback = static_cast<uint32_t>(callback);
        // Each successful open records its format, so a test can check every reopen.
        m_out_formats.push_back(*format);
        // Counts open outputs and keeps the peak, which shows whether two were ever open at once.
        m_most_open = std::max(m_most_open, ++m_open_outputs);
        post(m_out_callback, MM_WOM_OPEN, *handle, 0);
        return MMSYSERR_NOERROR;
    }
    MMRESULT out_prepare_header(HWAVEOUT, WAVEHDR* header, uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        set_header_flags(*header, header_flags(*header) | WHDR_PREPARED);
        return MMSYSERR_NOERROR;
    }
    MMRESULT out_unprepare_header(HWAVEOUT, WAVEHDR* header, uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        if (header_flags(*header) & WHDR_INQUEUE)
            return WAVERR_STILLPLAYING;
        set_header_flags(*header, header_flags(*header) & ~WHDR_PREPARED);
        return MMSYSERR_NOERROR;
    }
    MMRESULT out_write(HWAVEOUT handle, WAVEHDR* header, uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveOutWrite"];
        // A write on any handle but the latest opened one is refused, for instance after out_close
        // has set it to 0.
        if (handle != m_out_handle)
            return MMSYSERR_INVALHANDLE;
        set_header_flags(*header, (header_flags(*header) | WHDR_INQUEUE) & ~WHDR_DONE);
        m_out_queue.push_back(header);
        // Plays the oldest queued buffer, which is this one when the queue was empty; with
        // auto-play on from the start the queue never grows.
        if (m_auto_play)
            play_front();
        return MMSYSERR_NOERROR;
    }
    // Pause and restart are only counted; they do not hold back play_one or auto-play.
    MMRESULT out_pause(HWAVEOUT) override { return count("waveOutPause"); }
    MMRESULT out_restart(HWAVEOUT) override { return count("waveOutRestart"); }
    MMRESULT out_reset(HWAVEOUT handle) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveOutReset"];
        if (handle != m_out_handle)
            return MMSYSERR_INVALHANDLE;
        // Drains in write order, marking each header done; its notice is posted now or kept for
        // release_returns.
        while (!m_out_queue.empty()) {
            WAVEHDR* header = m_out_queue.front();
            m_out_queue.pop_front();
            finish(*header, header_flags(*header));
            if (m_hold_returns)
                m_held.emplace_back(m_out_handle, header);
            else
                post(m_out_callback, MM_WOM_DONE, m_out_handle, reinterpret_cast<intptr_t>(header));
        }
        return MMSYSERR_NOERROR;
    }
    MMRESULT out_close(HWAVEOUT handle) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls["waveOutClose"];
        if (handle != m_out_handle)
            return MMSYSERR_INVALHANDLE;
        // Closing with buffers still queued fails and leaves the output open and counted.
        if (!m_out_queue.empty())
            return WAVERR_STILLPLAYING;
        --m_open_outputs;
        // With the handle cleared, later writes, resets and closes on the old handle fail with
        // MMSYSERR_INVALHANDLE.
        m_out_handle = 0;
        post(m_out_callback, MM_WOM_CLOSE, handle, 0);
        return MMSYSERR_NOERROR;
    }
    MMRESULT out_set_volume(HWAVEOUT, uint32_t volume) override
    {
        std::lock_guard lock(m_mutex);
        // Every volume is kept in call order, whatever the handle.
        m_volumes.push_back(volume);
        return MMSYSERR_NOERROR;
    }
    // Always empty, so a test's failed open carries only its fail_* code.
    std::string last_open_error() override { return {}; }

private:
    MMRESULT count(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        ++m_calls[name];
        return MMSYSERR_NOERROR;
    }
    // Done means no longer queued: WHDR_INQUEUE cleared, WHDR_DONE set, other flags such as
    // WHDR_PREPARED kept.
    static void finish(WAVEHDR& header, uint32_t flags) { set_header_flags(header, (flags & ~WHDR_INQUEUE) | WHDR_DONE); }
    static void post(uint32_t thread, uint32_t message, uintptr_t handle, intptr_t header)
    {
        // A thread without a queue gets no notice, and the post is skipped without error.
        if (auto queue = MessageQueue::of_thread(thread))
            queue->post(Message { 0, message, handle, header, 0 });
    }
    void play_front()
    {
        WAVEHDR* header = m_out_queue.front();
        m_out_queue.pop_front();
        // The full buffer length is recorded as played, whatever part of it the writer filled.
        m_played.insert(m_played.end(), header->lpData, header->lpData + header->dwBufferLength);
        finish(*header, header_flags(*header));
        post(m_out_callback, MM_WOM_DONE, m_out_handle, reinterpret_cast<intptr_t>(header));
    }

    std::mutex m_mutex;
    std::map<std::string, int> m_calls;
    // Starts at 0 and is incremented before use, so 0 is never a live handle and m_out_handle 0
    // means no output open.
    uintptr_t m_next_handle { 0 };
    HWAVEIN m_in_handle { 0 };
    uint32_t m_in_callback { 0 };
    std::vector<WAVEHDR*> m_in_headers;
    bool m_auto_play { false };
    bool m_hold_returns { false };
    // Each held return keeps the handle current at its reset, so release_returns posts that handle
    // even after another output has been opened.
    std::vector<std::pair<HWAVEOUT, WAVEHDR*>> m_held;
    bool m_closed_with_queued { false };
    bool m_in_started { false };
    HWAVEOUT m_out_handle { 0 };
    uint32_t m_out_callback { 0 };
    std::deque<WAVEHDR*> m_out_queue;
    std::vector<uint8_t> m_played;
    std::vector<uint32_t> m_volumes;
    std::vector<WAVEFORMATEX> m_out_formats;
    int m_open_outputs { 0 };
    int m_most_open { 0 };
};

}
