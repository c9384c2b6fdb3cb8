// The entry point's single-instance check. The first instance takes the
// instance lock ("\Temp\" + application name + ".lock") and keeps it until its
// main window listens on the hand-over socket ("\Temp\" + main window class
// name + ".socket"); a later start waits for the lock, finds that socket,
// hands over its command line (or "%CommandLineEmpty%") and ends.
//
//   waiting --acquire--> holding --connect ok, taken--> handed over (end with 0)
//                            |--no listener / not taken--> first instance
//                                  --release()--> done (window exists)
//   waiting --signal--> interrupted (end with 0)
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
    // command line, or a signal ended the wait. A lock that cannot be made
    // skips the check (false).
    bool show_running_instance();
    // Called once the main window listens: lets the next start go on.
    void release();

    // Host paths of the lock file and the socket.
    static std::string lock_path(StringView application_name);
    static std::string socket_path(StringView main_window_class);

private:
    String m_command_line;
    String m_application_name;
    String m_main_window_class;
    bool m_found { false };
    std::unique_ptr<platform::InstanceLock> m_lock;
};
