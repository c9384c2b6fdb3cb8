/*
 * Each thread's queue is found through a process-wide registry of weak pointers, so a queue ends
 * when its last shared pointer, normally the thread-local one, is dropped. Other threads feed a
 * queue through post, post_quit, send and the timer and paint calls, each under m_mutex and
 * followed by a write to the eventfd. The owner thread drains it through retrieve, which handles
 * sends, pumps event sources and blocks in wait_for_wake when take_ready finds nothing. A sender
 * blocks on m_send_done until finish_send marks its send done, whether it was dispatched or its
 * window or queue went away.
 */
#include "platform/MessageQueue.h"

#include "platform/WindowApi.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

namespace {

struct QueueRegistry {
    std::mutex mutex;
    std::map<uint32_t, std::weak_ptr<MessageQueue>> queues;
};

QueueRegistry& registry()
{
    static QueueRegistry instance;
    return instance;
}

// Ids start at 1, so 0 is never a queue id.
uint32_t next_thread_id()
{
    static std::atomic<uint32_t> counter { 0 };
    return ++counter;
}

// Milliseconds of the steady clock cut to 32 bits, so message times wrap about every 49.7 days.
uint32_t tick_now()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The range is inclusive: (WM_PAINT, WM_PAINT) takes only WM_PAINT.
bool in_range(uint32_t message, uint32_t first, uint32_t last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool matches(const Message& message, WindowHandle window, uint32_t first, uint32_t last)
{
    return (window == 0 || message.window == window) && in_range(message.message, first, last);
}

}

MessageQueue::MessageQueue()
    : m_thread_id(next_thread_id())
    , m_wake_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

// Unregistered first so of_thread stops handing it out; m_closed then makes later sends return at
// once, and waiting sends are released undelivered after the lock is dropped, since finish_send
// takes m_mutex itself.
MessageQueue::~MessageQueue()
{
    {
        std::lock_guard lock(registry().mutex);
        registry().queues.erase(m_thread_id);
    }
    std::deque<std::shared_ptr<PendingSend>> abandoned;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        abandoned.swap(m_sent);
    }
    for (auto& send : abandoned)
        finish_send(send, false, 0);
    if (m_wake_fd >= 0)
        ::close(m_wake_fd);
}

std::shared_ptr<MessageQueue> MessageQueue::current()
{
    thread_local std::shared_ptr<MessageQueue> queue;
    if (!queue) {
        queue = std::make_shared<MessageQueue>();
        std::lock_guard lock(registry().mutex);
        registry().queues[queue->thread_id()] = queue;
    }
    return queue;
}

std::shared_ptr<MessageQueue> MessageQueue::of_thread(uint32_t thread_id)
{
    std::lock_guard lock(registry().mutex);
    auto found = registry().queues.find(thread_id);
    // lock() gives null once the last owner is gone, even before the destructor has erased the
    // entry.
    return found == registry().queues.end() ? nullptr : found->second.lock();
}

void MessageQueue::post(const Message& message)
{
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(message);
        // The time is stamped on arrival, replacing whatever the caller set.
        m_posted.back().time = tick_now();
    }
    wake();
}

void MessageQueue::post_quit(int exit_code)
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_exit_code = exit_code;
    }
    wake();
}

void MessageQueue::wake()
{
    // The eventfd is non-blocking, so this write never blocks; it fails only when the counter
    // would pass its maximum.
    uint64_t one = 1;
    // A full counter already means "wake up"; nothing to do on failure.
    [[maybe_unused]] auto written = ::write(m_wake_fd, &one, sizeof one);
}

intptr_t MessageQueue::send(const Message& message, bool* delivered)
{
    auto pending = std::make_shared<PendingSend>();
    pending->message = message;
    pending->message.time = tick_now();
    {
        std::unique_lock lock(m_mutex);
        // The check and the enqueue share one lock with forget_window and the destructor, so a
        // send is either refused here or queued where they will release it.
        if (m_closed || m_forgotten.count(message.window)) {
            if (delivered)
                *delivered = false;
            return 0;
        }
        m_sent.push_back(pending);
    }
    wake();
    std::unique_lock lock(m_mutex);
    // notify_all wakes every waiting sender; each rechecks only its own done flag.
    m_send_done.wait(lock, [&] { return pending->done; });
    if (delivered)
        *delivered = pending->delivered;
    return pending->result;
}

void MessageQueue::finish_send(const std::shared_ptr<PendingSend>& send, bool delivered, intptr_t result)
{
    {
        std::lock_guard lock(m_mutex);
        send->done = true;
        send->delivered = delivered;
        send->result = result;
    }
    m_send_done.notify_all();
}

bool MessageQueue::handle_sent_messages()
{
    bool handled = false;
    // handled turns true after the first dispatch. Each send is popped under the lock and
    // dispatched without it, so the window procedure can post, send or set timers on this queue.
    for (;; handled = true) {
        std::shared_ptr<PendingSend> send;
        {
            std::lock_guard lock(m_mutex);
            if (m_sent.empty())
                return handled;
            send = m_sent.front();
            m_sent.pop_front();
        }
        // A window destroyed before its send was reached gets result 0 and delivered false,
        // without dispatch.
        bool exists = is_window(send->message.window);
        intptr_t result = exists ? dispatch_message(send->message) : 0;
        finish_send(send, exists, result);
    }
}

bool MessageQueue::get(Message& out, WindowHandle window, uint32_t first, uint32_t last)
{
    retrieve(out, window, first, last, true, std::nullopt);
    // With no deadline retrieve returns only with a message, so out is always filled here.
    return out.message != WM_QUIT;
}

bool MessageQueue::peek(Message& out, WindowHandle window, uint32_t first, uint32_t last, bool remove)
{
    // A deadline of now makes retrieve look, pump sources once, look again and give up: two passes
    // and no wait.
    return retrieve(out, window, first, last, remove, Clock::now());
}

bool MessageQueue::get_within(Message& out, WindowHandle window, uint32_t first, uint32_t last,
    std::chrono::milliseconds timeout)
{
    return retrieve(out, window, first, last, true, Clock::now() + timeout);
}

bool MessageQueue::retrieve(Message& out, WindowHandle window, uint32_t first, uint32_t last, bool remove,
    std::optional<Clock::time_point> deadline)
{
    bool pumped = false;
    bool handled_sent = false;
    for (;;) {
        // Accumulated over passes, so a bounded wait that handled sends in any pass ends at its
        // next empty pass.
        handled_sent = handle_sent_messages() || handled_sent;
        std::optional<Clock::time_point> next_timer;
        auto now = Clock::now();
        {
            std::lock_guard lock(m_mutex);
            if (take_ready(out, window, first, last, remove, now, next_timer))
                return true;
        }
        // Sources are pumped once per look at the queue: what they post is
        // then found by the next pass before the thread blocks.
        if (!pumped) {
            pump_sources();
            pumped = true;
            continue;
        }
        pumped = false;
        // A bounded wait ends once sends were handled, so that its caller can
        // look at what they changed.
        if (deadline && (now >= *deadline || handled_sent))
            return false;
        auto until = next_timer;
        if (deadline && (!until || *deadline < *until))
            until = deadline;
        // Waits until the earlier of the nearest timer and the deadline: a timer due in 40 ms with
        // a deadline in 10 ms waits 10 ms. With neither, poll blocks until woken.
        wait_for_wake(until);
    }
}

// Called with m_mutex held. When nothing is taken, next_timer tells the caller when to look again,
// and stays empty when no timer is pending.
bool MessageQueue::take_ready(Message& out, WindowHandle window, uint32_t first, uint32_t last, bool remove,
    Clock::time_point now, std::optional<Clock::time_point>& next_timer)
{
    if (!m_sent.empty()) {
        // A send arrived between the handling pass and here; the caller's
        // next pass handles it before anything else is taken.
        next_timer = now;
        return false;
    }
    auto posted = std::find_if(m_posted.begin(), m_posted.end(),
        [&](const Message& message) { return matches(message, window, first, last); });
    if (posted != m_posted.end()) {
        out = *posted;
        if (remove)
            m_posted.erase(posted);
        return true;
    }
    if (m_quit && in_range(WM_QUIT, first, last)) {
        out = Message { 0, WM_QUIT, static_cast<uintptr_t>(m_exit_code), 0, tick_now() };
        if (remove)
            m_quit = false;
        return true;
    }
    if (in_range(WM_PAINT, first, last)) {
        // With window 0 the lowest handle in the ordered set is painted first; a window
        // invalidated several times gets one WM_PAINT.
        auto invalid = window == 0 ? m_invalid.begin() : m_invalid.find(window);
        if (invalid != m_invalid.end()) {
            out = Message { *invalid, WM_PAINT, 0, 0, tick_now() };
            if (remove)
                m_invalid.erase(invalid);
            return true;
        }
    }
    if (!in_range(WM_TIMER, first, last))
        return false;
    Timer* earliest = nullptr;
    for (auto& timer : m_timers) {
        if (window != 0 && timer.window != window)
            continue;
        if (!earliest || timer.due < earliest->due)
            earliest = &timer;
    }
    if (!earliest)
        return false;
    if (earliest->due > now) {
        next_timer = earliest->due;
        return false;
    }
    out = Message { earliest->window, WM_TIMER, earliest->id, 0, tick_now() };
    if (remove)
        earliest->due = now + std::chrono::milliseconds(earliest->period);
    return true;
}

void MessageQueue::pump_sources()
{
    std::vector<EventSource*> sources;
    {
        std::lock_guard lock(m_mutex);
        // Pumped from a copy and called without the lock, so a source's pump can post to this
        // queue without deadlocking on m_mutex.
        sources = m_sources;
    }
    for (auto* source : sources)
        source->pump();
}

void MessageQueue::wait_for_wake(std::optional<Clock::time_point> until)
{
    std::vector<pollfd> fds { { m_wake_fd, POLLIN, 0 } };
    bool pump_only = false;
    {
        std::lock_guard lock(m_mutex);
        for (auto* source : m_sources) {
            if (source->descriptor() >= 0)
                fds.push_back({ source->descriptor(), POLLIN, 0 });
            else
                pump_only = true;
        }
    }
    int timeout = -1;
    if (until) {
        // Rounded up so the thread does not wake just before a timer is due: 2.3 ms left gives 3.
        // A past time gives 0, and the one-day cap keeps the value within an int.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
        timeout = static_cast<int>(std::clamp<int64_t>(left, 0, 24 * 3600 * 1000));
    }
    // A source with nothing to wait on (a display connection SDL does not
    // expose, as under Wayland) is pumped again after a short sleep, so its
    // input arrives within a frame rather than with the next other message.
    if (pump_only && (timeout < 0 || timeout > EventSource::pump_period_ms))
        timeout = EventSource::pump_period_ms;
    ::poll(fds.data(), fds.size(), timeout);
    uint64_t count = 0;
    // Reading the eventfd resets its counter to zero, so piled-up wakes cost one pass; with
    // nothing written the non-blocking read fails and is ignored.
    [[maybe_unused]] auto drained = ::read(m_wake_fd, &count, sizeof count);
}

void MessageQueue::set_timer(WindowHandle window, uintptr_t id, uint32_t milliseconds)
{
    {
        std::lock_guard lock(m_mutex);
        auto due = Clock::now() + std::chrono::milliseconds(milliseconds);
        auto found = std::find_if(m_timers.begin(), m_timers.end(),
            [&](const Timer& timer) { return timer.window == window && timer.id == id; });
        if (found != m_timers.end())
            *found = Timer { window, id, milliseconds, due };
        else
            m_timers.push_back(Timer { window, id, milliseconds, due });
    }
    // Wakes the owner so a blocked poll recomputes its time-out for the new timer.
    wake();
}

bool MessageQueue::kill_timer(WindowHandle window, uintptr_t id)
{
    std::lock_guard lock(m_mutex);
    auto found = std::find_if(m_timers.begin(), m_timers.end(),
        [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    if (found == m_timers.end())
        return false;
    m_timers.erase(found);
    return true;
}

void MessageQueue::invalidate(WindowHandle window)
{
    {
        std::lock_guard lock(m_mutex);
        m_invalid.insert(window);
    }
    wake();
}

void MessageQueue::forget_window(WindowHandle window)
{
    std::vector<std::shared_ptr<PendingSend>> released;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_timers, [&](const Timer& timer) { return timer.window == window; });
        std::erase_if(m_posted, [&](const Message& message) { return message.window == window; });
        m_invalid.erase(window);
        // The handle stays in m_forgotten for the queue's life, so a later send to it is refused
        // rather than left waiting.
        m_forgotten.insert(window);
        for (auto it = m_sent.begin(); it != m_sent.end();) {
            if ((*it)->message.window == window) {
                released.push_back(*it);
                it = m_sent.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Finished after the lock is released, since finish_send takes m_mutex.
    for (auto& send : released)
        finish_send(send, false, 0);
}

void MessageQueue::add_source(EventSource* source)
{
    {
        std::lock_guard lock(m_mutex);
        m_sources.push_back(source);
    }
    // Wakes a blocked poll so the next wait includes the new source's descriptor.
    wake();
}

void MessageQueue::remove_source(EventSource* source)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_sources, source);
}

}
