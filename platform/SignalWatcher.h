// Turns SIGINT and SIGTERM into a call on the user-interface thread: the
// signal handler only writes the signal number into a pipe that this event
// source watches in the thread's message wait; pump() then calls the handler
// (which posts the quit message). One watcher at a time.
#pragma once

#include "platform/EventSource.h"

#include <functional>
#include <memory>

namespace platform {

class MessageQueue;

class SignalWatcher final : public EventSource {
public:
    // Installs the handlers and watches on the calling thread's queue.
    explicit SignalWatcher(std::function<void(int signal)> on_signal);
    // Restores the default handlers.
    ~SignalWatcher() override;
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    int descriptor() const override { return m_read_fd; }
    void pump() override;
    // True once a signal arrived (for waits outside the message loop).
    static bool received();

private:
    std::function<void(int)> m_on_signal;
    std::shared_ptr<MessageQueue> m_queue;
    int m_read_fd { -1 };
    int m_write_fd { -1 };
};

}
