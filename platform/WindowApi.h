// Windows of the message layer: a handle with a class name, a title and a
// window procedure, owned by the thread that created it. Messages posted or
// sent to a window reach its owner thread's queue (MessageQueue).
#pragma once

#include "platform/WindowMessages.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

// Creates a window owned by the calling thread; its procedure receives
// WM_CREATE before this returns.
WindowHandle create_window(const std::u16string& class_name, const std::u16string& title,
    WindowProcedure procedure);
// Sends WM_DESTROY, then removes the window with its timers; false when it
// does not exist.
bool destroy_window(WindowHandle window);
bool is_window(WindowHandle window);
std::u16string window_class_name(WindowHandle window);
std::u16string window_title(WindowHandle window);
// The first window (in creation order) with that class name (and title, when
// given), or 0.
WindowHandle find_window(const std::u16string& class_name, const std::u16string* title = nullptr);

// Posting never blocks; false when the window does not exist. Posting to
// window 0 posts a thread message to the calling thread.
bool post_message(WindowHandle window, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
bool post_thread_message(uint32_t thread_id, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
// Calls the window procedure on the owner thread and gives its result:
// directly when called there, otherwise through the owner's queue, waiting
// until it has been handled. 0 when the window does not exist or goes away.
intptr_t send_message(WindowHandle window, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
void post_quit_message(int exit_code);
// The id of the calling thread's queue, for post_thread_message.
uint32_t current_thread_id();

// The calling thread's queue (see MessageQueue for filters and order).
bool get_message(Message& out, WindowHandle window = 0, uint32_t first = 0, uint32_t last = 0);
bool peek_message(Message& out, WindowHandle window = 0, uint32_t first = 0, uint32_t last = 0,
    bool remove = true);
// Calls the procedure of the message's window; 0 for thread messages and
// windows that are gone.
intptr_t dispatch_message(const Message& message);
intptr_t default_window_procedure(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);

bool set_timer(WindowHandle window, uintptr_t id, uint32_t milliseconds);
bool kill_timer(WindowHandle window, uintptr_t id);
// Asks for WM_PAINT once nothing else is waiting.
bool invalidate_window(WindowHandle window);

// Dispatches the calling thread's messages until done() holds or the time is
// up; true when done() held. WM_QUIT ends it early (and is posted again, so
// the caller's own loop still sees it).
bool pump_messages_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

}
