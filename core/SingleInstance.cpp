#include "core/SingleInstance.h"

#include "core/HostPath.h"
#include "core/Log.h"
#include "platform/InstanceLock.h"
#include "platform/LocalSocketClient.h"
#include "platform/LocalSocketServer.h"
#include "platform/SignalWatcher.h"

SingleInstance::SingleInstance(String command_line, String application_name, String main_window_class)
    : m_command_line(std::move(command_line))
    , m_application_name(std::move(application_name))
    , m_main_window_class(std::move(main_window_class))
{
}

SingleInstance::~SingleInstance() = default;

std::string SingleInstance::lock_path(StringView application_name)
{
    return os::host_path(u"\\Temp\\" + String(application_name) + u".lock").value_or(std::string());
}

std::string SingleInstance::running_lock_path(StringView application_name)
{
    return os::host_path(u"\\Temp\\" + String(application_name) + u".running").value_or(std::string());
}

std::string SingleInstance::socket_path(StringView main_window_class)
{
    return os::host_path(u"\\Temp\\" + String(main_window_class) + u".socket").value_or(std::string());
}

bool SingleInstance::show_running_instance()
{
    os::get_log() << "Application::show_running_instance_open_bracket cmd_line=" << m_command_line << "\n";
    m_lock = std::make_unique<platform::InstanceLock>(lock_path(m_application_name));
    m_running = std::make_unique<platform::InstanceLock>(running_lock_path(m_application_name));
    if (!m_lock->is_open() || !m_running->is_open()) {
        os::get_log() << "Application::show_running_instance_open_bracket mutex==0\n";
        m_lock.reset();
        m_running.reset();
        return false;
    }
    // The first instance holds the start lock until its window listens, so a
    // second one waits here until there is a window to find.
    if (!m_lock->acquire()) {
        if (platform::SignalWatcher::received()) {
            os::get_log() << "Application::show_running_instance interrupted\n";
            return true;
        }
        os::get_log() << "Application::show_running_instance_open_bracket mutex==0\n";
        m_lock.reset();
        m_running.reset();
        return false;
    }
    // Whatever listens takes the command. Failing that, a start while nobody
    // holds the running lock is the instance (and keeps the lock until the
    // process ends); one while it is held ends with the reason.
    m_found = hand_over();
    if (m_found)
        return true;
    if (m_running->try_acquire()) {
        m_reason.clear();
        return false;
    }
    m_running.reset();
    os::get_log() << "Application::show_running_instance refused: " << text::from_utf8(m_reason) << "\n";
    return true;
}

// Gives the command line to the window listening on the hand-over socket;
// false with the reason when there is none or it does not take it.
bool SingleInstance::hand_over()
{
    const String text = m_command_line.empty() ? String(empty_command) : m_command_line;
    if (text.size() * sizeof(char16_t) > platform::LocalSocketServer::max_text_bytes) {
        m_reason = "the command line is too long to hand over to the running instance";
        return false;
    }
    platform::LocalSocketClient client;
    std::optional<uint64_t> handle;
    if (client.connect(socket_path(m_main_window_class)))
        handle = client.read_handle();
    if (!handle) {
        m_reason = "an instance is running but does not answer at " + socket_path(m_main_window_class);
        return false;
    }
    os::get_log() << "Application::EnumProc window found hwnd=" << *handle << " 1\n";
    bool taken = client.send_text(text);
    os::get_log() << "Application::EnumProc window found 2\n";
    if (!taken)
        m_reason = "the running instance did not take the command";
    return taken;
}

void SingleInstance::release()
{
    m_lock.reset();
}
