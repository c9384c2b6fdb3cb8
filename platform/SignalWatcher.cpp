/*
 * Turns SIGINT and SIGTERM into calls on the thread that built the watcher, using a pipe. The
 * constructor opens a non-blocking pipe, publishes its write end in a global for the handler,
 * installs the handler and registers with the calling thread's queue. The handler writes one byte
 * per signal, and pump() drains the read end and passes each number to the stored callback. The
 * destructor undoes these steps in reverse, so the default action is back before the descriptors
 * close.
 */
#include "platform/SignalWatcher.h"

#include "platform/MessageQueue.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The handler can reach only plain globals.
volatile std::sig_atomic_t g_write_fd = -1;
volatile std::sig_atomic_t g_received = 0;

extern "C" void on_signal(int signal)
{
    // write() may change errno, and the interrupted code may be about to read it.
    int saved = errno;
    g_received = 1;
    // Signal numbers fit in one byte, so each signal costs exactly one pipe byte.
    unsigned char number = static_cast<unsigned char>(signal);
    // If pipe2 failed, g_write_fd is -1 and only g_received records the signal.
    if (g_write_fd >= 0)
        [[maybe_unused]] auto written = ::write(g_write_fd, &number, 1);
    errno = saved;
}

void install(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait outside the message loop (the instance lock)
    // returns so that it can look at received().
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}

SignalWatcher::SignalWatcher(std::function<void(int signal)> on_signal_call)
    : m_on_signal(std::move(on_signal_call))
    , m_queue(MessageQueue::current())
{
    int fds[2];
    // Non-blocking, so a full pipe makes the handler's write fail at once instead of blocking
    // inside the handler, and pump()'s read loop ends when the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_read_fd = fds[0];
        m_write_fd = fds[1];
    }
    g_received = 0;
    // Published before install(), so a handler can never run while the global still holds an older
    // watcher's descriptor.
    g_write_fd = m_write_fd;
    install(on_signal);
    m_queue->add_source(this);
}

SignalWatcher::~SignalWatcher()
{
    m_queue->remove_source(this);
    install(SIG_DFL);
    g_write_fd = -1;
    if (m_read_fd >= 0)
        ::close(m_read_fd);
    if (m_write_fd >= 0)
        ::close(m_write_fd);
}

void SignalWatcher::pump()
{
    unsigned char number = 0;
    // Reads one byte at a time until read() fails on the empty non-blocking pipe.
    while (m_read_fd >= 0 && ::read(m_read_fd, &number, 1) == 1)
        if (m_on_signal)
            m_on_signal(number);
}

bool SignalWatcher::received()
{
    return g_received != 0;
}

}
