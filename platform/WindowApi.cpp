/*
 * Keeps a process-wide table of windows and routes messages through the MessageQueue of each
 * window's owning thread. Every lookup copies the entry out under the table's mutex, so procedures
 * and queues are called with no table lock held and may create or destroy windows themselves.
 * Posting goes to the owner's queue; sending runs the procedure directly on the owner thread, or
 * waits through the owner's queue from elsewhere; get, peek and pump work on the calling thread's
 * queue.
 */
#include "platform/WindowApi.h"

#include "platform/MessageQueue.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

namespace {

struct WindowEntry {
    std::u16string class_name;
    std::u16string title;
    // Shared, so a copy taken by find can still call the procedure after the window leaves the
    // table.
    std::shared_ptr<WindowProcedure> procedure;
    // Weak, so the table keeps no queue alive; owner_of yields null once the queue is gone, and
    // posts, sends and timers for its windows then fail.
    std::weak_ptr<MessageQueue> owner;
};

// The process's windows by handle. Handles grow and are never reused.
class WindowTable {
public:
    static WindowTable& instance()
    {
        // Built on first use and shared by every thread.
        static WindowTable table;
        return table;
    }

    WindowHandle add(WindowEntry entry)
    {
        std::lock_guard lock(m_mutex);
        // Pre-increment from 0x10000 makes 0x10001 the first handle, so 0 is never given out.
        auto handle = ++m_last_handle;
        m_windows.emplace(handle, std::move(entry));
        return handle;
    }
    bool remove(WindowHandle window)
    {
        std::lock_guard lock(m_mutex);
        return m_windows.erase(window) > 0;
    }
    std::optional<WindowEntry> find(WindowHandle window)
    {
        std::lock_guard lock(m_mutex);
        auto found = m_windows.find(window);
        if (found == m_windows.end())
            return std::nullopt;
        return found->second;
    }
    WindowHandle find_by_name(const std::u16string& class_name, const std::u16string* title)
    {
        std::lock_guard lock(m_mutex);
        // std::map iterates in handle order and handles only grow, so the first match is the
        // oldest window.
        for (auto& [handle, entry] : m_windows)
            if (entry.class_name == class_name && (!title || entry.title == *title))
                return handle;
        return 0;
    }

private:
    std::mutex m_mutex;
    std::map<WindowHandle, WindowEntry> m_windows;
    WindowHandle m_last_handle { 0x10000 };
};

std::shared_ptr<MessageQueue> owner_of(WindowHandle window)
{
    auto entry = WindowTable::instance().find(window);
    return entry ? entry->owner.lock() : nullptr;
}

}

WindowHandle create_window(const std::u16string& class_name, const std::u16string& title, WindowProcedure procedure)
{
    auto handle = WindowTable::instance().add(WindowEntry {
        class_name, title, std::make_shared<WindowProcedure>(std::move(procedure)), MessageQueue::current() });
    send_message(handle, WM_CREATE);
    return handle;
}

bool destroy_window(WindowHandle window)
{
    auto entry = WindowTable::instance().find(window);
    if (!entry)
        return false;
    // Sent while the window is still in the table, so its procedure is still reached.
    send_message(window, WM_DESTROY);
    WindowTable::instance().remove(window);
    if (auto owner = entry->owner.lock())
        owner->forget_window(window);
    return true;
}

bool is_window(WindowHandle window)
{
    return WindowTable::instance().find(window).has_value();
}

std::u16string window_class_name(WindowHandle window)
{
    auto entry = WindowTable::instance().find(window);
    return entry ? entry->class_name : std::u16string();
}

std::u16string window_title(WindowHandle window)
{
    auto entry = WindowTable::instance().find(window);
    return entry ? entry->title : std::u16string();
}

WindowHandle find_window(const std::u16string& class_name, const std::u16string* title)
{
    return WindowTable::instance().find_by_name(class_name, title);
}

bool post_message(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    if (window == 0) {
        MessageQueue::current()->post(Message { 0, message, wparam, lparam, 0 });
        return true;
    }
    auto owner = owner_of(window);
    if (!owner)
        return false;
    owner->post(Message { window, message, wparam, lparam, 0 });
    return true;
}

bool post_thread_message(uint32_t thread_id, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    auto queue = MessageQueue::of_thread(thread_id);
    if (!queue)
        return false;
    queue->post(Message { 0, message, wparam, lparam, 0 });
    return true;
}

intptr_t send_message(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    auto owner = owner_of(window);
    if (!owner)
        return 0;
    Message sent { window, message, wparam, lparam, 0 };
    // On the owner thread it calls the procedure directly; sending through its own queue would
    // wait on the very thread meant to handle it.
    if (owner == MessageQueue::current())
        return dispatch_message(sent);
    return owner->send(sent);
}

void post_quit_message(int exit_code)
{
    MessageQueue::current()->post_quit(exit_code);
}

uint32_t current_thread_id()
{
    return MessageQueue::current()->thread_id();
}

bool get_message(Message& out, WindowHandle window, uint32_t first, uint32_t last)
{
    return MessageQueue::current()->get(out, window, first, last);
}

bool peek_message(Message& out, WindowHandle window, uint32_t first, uint32_t last, bool remove)
{
    return MessageQueue::current()->peek(out, window, first, last, remove);
}

intptr_t dispatch_message(const Message& message)
{
    auto entry = WindowTable::instance().find(message.window);
    if (!entry)
        return 0;
    return (*entry->procedure)(message.window, message.message, message.wparam, message.lparam);
}

intptr_t default_window_procedure(WindowHandle window, uint32_t message, uintptr_t, intptr_t)
{
    // Every other message is ignored with 0.
    if (message == WM_CLOSE)
        destroy_window(window);
    return 0;
}

bool set_timer(WindowHandle window, uintptr_t id, uint32_t milliseconds)
{
    auto owner = owner_of(window);
    if (!owner)
        return false;
    owner->set_timer(window, id, milliseconds);
    return true;
}

bool kill_timer(WindowHandle window, uintptr_t id)
{
    auto owner = owner_of(window);
    return owner && owner->kill_timer(window, id);
}

bool invalidate_window(WindowHandle window)
{
    auto owner = owner_of(window);
    if (!owner)
        return false;
    owner->invalidate(window);
    return true;
}

bool pump_messages_until(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    auto queue = MessageQueue::current();
    auto deadline = MessageQueue::Clock::now() + limit;
    while (!done()) {
        auto now = MessageQueue::Clock::now();
        if (now >= deadline)
            return false;
        Message message;
        // A wait that ends with no message loops back to check done() and the deadline again.
        if (!queue->get_within(message, 0, 0, 0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)))
            continue;
        if (message.message == WM_QUIT) {
            // Posted again so the caller's own get_message loop still ends; done() decides the
            // result.
            queue->post_quit(static_cast<int>(message.wparam));
            return done();
        }
        dispatch_message(message);
    }
    return true;
}

}
