#include "core/SingleInstance.h"

#include "core/HostPath.h"
#include "core/Log.h"
#include "platform/InstanceLock.h"
#include "platform/LocalSocketClient.h"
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

std::string SingleInstance::socket_path(StringView main_window_class)
{
    return os::host_path(u"\\Temp\\" + String(main_window_class) + u".socket").value_or(std::string());
}

bool SingleInstance::show_running_instance()
{
    os::get_log() << "Application::show_running_instance_open_bracket cmd_line=" << m_command_line << "\n";
    m_lock = std::make_unique<platform::InstanceLock>(lock_path(m_application_name));
    if (!m_lock->is_open()) {
        os::get_log() << "Application::show_running_instance_open_bracket mutex==0\n";
        m_lock.reset();
        return false;
    }
    // The first instance holds the lock until its window listens, so a
    // second one waits here until there is a window to find.
    if (!m_lock->acquire()) {
        if (platform::SignalWatcher::received()) {
            os::get_log() << "Application::show_running_instance interrupted\n";
            return true;
        }
        os::get_log() << "Application::show_running_instance_open_bracket mutex==0\n";
        m_lock.reset();
        return false;
    }
    platform::LocalSocketClient client;
    if (!client.connect(socket_path(m_main_window_class)))
        return false;
    auto handle = client.read_handle();
    if (!handle)
        return false;
    os::get_log() << "Application::EnumProc window found hwnd=" << *handle << " 1\n";
    m_found = client.send_text(m_command_line.empty() ? String(empty_command) : m_command_line);
    os::get_log() << "Application::EnumProc window found 2\n";
    // A window that is closing does not take the command: then this start
    // goes on as the first instance.
    return m_found;
}

void SingleInstance::release()
{
    m_lock.reset();
}
