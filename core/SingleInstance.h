// The entry point's single-instance check. Two locks in "\Temp": the start
// lock (application name + ".lock") orders starting instances and is held by
// the first one until its main window listens on the hand-over socket ("\Temp\"
// + main window class name + ".socket"); the running lock (application name +
// ".running") is held by the instance for its whole life. A later start
// waits for the start lock and hands its command line (or
// "%CommandLineEmpty%") to whatever window listens. When that fails it
// becomes the instance only if the running lock is free; while the lock is
// held it ends with a reason and exit code 1, and so never takes over the
// socket of an instance that is stopped, busy or closing.
//
//   waiting --acquire start lock--> holding
//   holding --hand-over taken--> handed over (end, 0)
//   holding --hand-over fails, running lock free--> first instance
//                                      --release()--> done (window exists)
//   holding --hand-over fails, running lock held--> refused (end, 1, reason())
//   waiting --signal--> interrupted (end, 0)
//   either lock file cannot be made --> first instance, unchecked
#pragma once

#include "core/Text.h"

#include <memory>
#include <string>

namespace platform {
class InstanceLock;
}

class SingleInstance {
public:
    static constexpr char16_t empty_command[] = u"%CommandLineEmpty%";

    SingleInstance(String command_line, String application_name, String main_window_class);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process should end at once: a running instance took the
    // command line, a signal ended the wait, or a running instance could not
    // be handed the command (exit_code() 1, reason() says why). A lock that
    // cannot be made skips the check (false).
    bool show_running_instance();
    // Called once the main window listens: lets the next start go on.
    void release();
    // The process's exit code when show_running_instance() said to end.
    int exit_code() const { return m_reason.empty() ? 0 : 1; }
    // Why the command could not be handed over; empty when it was.
    const std::string& reason() const { return m_reason; }

    // Host paths of the lock files and the socket.
    static std::string lock_path(StringView application_name);
    static std::string running_lock_path(StringView application_name);
    static std::string socket_path(StringView main_window_class);

private:
    bool hand_over();

    String m_command_line;
    String m_application_name;
    String m_main_window_class;
    bool m_found { false };
    std::string m_reason;
    std::unique_ptr<platform::InstanceLock> m_lock;
    std::unique_ptr<platform::InstanceLock> m_running;
};
