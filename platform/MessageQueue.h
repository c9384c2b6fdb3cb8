// One thread's message queue: posted messages, messages sent from other
// threads, the quit request, window timers and windows waiting to be painted.
// Every thread that asks for its queue gets one; the user-interface thread
// runs its window loop on it and worker threads wait on theirs for notices.
//
// Retrieval order, as the device's queues deliver: messages sent from other
// threads are handled inside retrieval first, then posted messages in order,
// then the quit request, then WM_PAINT, then WM_TIMER. Retrieval with no
// message ready blocks in poll() on an eventfd and the thread's event sources,
// with the nearest timer as the time-out, so an idle thread costs nothing
// (a thread with a source that has no descriptor wakes to pump it every
// EventSource::pump_period_ms).
#pragma once

#include "platform/EventSource.h"
#include "platform/WindowMessages.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace platform {

class MessageQueue {
public:
    using Clock = std::chrono::steady_clock;

    MessageQueue();
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // The calling thread's queue, made on first use and dropped when the
    // thread ends.
    static std::shared_ptr<MessageQueue> current();
    // The queue of a thread by its queue id, or nothing when that thread
    // has no queue (any more).
    static std::shared_ptr<MessageQueue> of_thread(uint32_t thread_id);

    uint32_t thread_id() const { return m_thread_id; }

    // Callable from any thread; they never block.
    void post(const Message& message);
    void post_quit(int exit_code);
    void wake();

    // Calls from another thread: queues the message for the owner thread and
    // waits until the owner's retrieval has handled it. Gives 0 (and false
    // through delivered) when the window or the queue goes away first.
    intptr_t send(const Message& message, bool* delivered = nullptr);

    // Owner thread only. A window filter of 0 takes every window and the
    // thread's own messages; a range of (0, 0) takes every message. WM_QUIT
    // is only given when the range takes it.
    // get blocks until a message comes and returns false for WM_QUIT.
    bool get(Message& out, WindowHandle window, uint32_t first, uint32_t last);
    // peek never blocks; true when a message was there.
    bool peek(Message& out, WindowHandle window, uint32_t first, uint32_t last, bool remove);
    // Blocks at most timeout; true when a message (WM_QUIT included) came,
    // false when the time is up or sends from other threads were handled.
    bool get_within(Message& out, WindowHandle window, uint32_t first, uint32_t last,
        std::chrono::milliseconds timeout);

    // Window timers of this thread's windows: WM_TIMER with wparam = id every
    // period until killed; setting an existing id restarts it.
    void set_timer(WindowHandle window, uintptr_t id, uint32_t milliseconds);
    bool kill_timer(WindowHandle window, uintptr_t id);
    void invalidate(WindowHandle window);
    // A window of this thread is gone: drop its timers, paint requests and
    // posted messages and release the threads sending to it.
    void forget_window(WindowHandle window);

    // Sources are pumped by the owner thread while it retrieves.
    void add_source(EventSource* source);
    void remove_source(EventSource* source);

private:
    struct Timer {
        WindowHandle window;
        uintptr_t id;
        uint32_t period;
        Clock::time_point due;
    };
    struct PendingSend {
        Message message;
        bool done { false };
        bool delivered { false };
        intptr_t result { 0 };
    };

    bool retrieve(Message& out, WindowHandle window, uint32_t first, uint32_t last, bool remove,
        std::optional<Clock::time_point> deadline);
    bool take_ready(Message& out, WindowHandle window, uint32_t first, uint32_t last, bool remove,
        Clock::time_point now, std::optional<Clock::time_point>& next_timer);
    // True when any was handled.
    bool handle_sent_messages();
    void pump_sources();
    void wait_for_wake(std::optional<Clock::time_point> until);
    void finish_send(const std::shared_ptr<PendingSend>& send, bool delivered, intptr_t result);

    const uint32_t m_thread_id;
    int m_wake_fd { -1 };
    std::mutex m_mutex;
    std::condition_variable m_send_done;
    std::deque<Message> m_posted;
    std::deque<std::shared_ptr<PendingSend>> m_sent;
    std::vector<Timer> m_timers;
    std::set<WindowHandle> m_invalid;
    // Windows that are gone: a send that raced with their destruction is
    // refused instead of waiting for an answer that never comes.
    std::set<WindowHandle> m_forgotten;
    std::vector<EventSource*> m_sources;
    bool m_quit { false };
    int m_exit_code { 0 };
    bool m_closed { false };
};

}
