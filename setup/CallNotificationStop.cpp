/*
 * Looks up the shell's stop function by name at run time, calls it with the notification name and
 * logs the result; if the function is missing, only the first log line is written.
 */
#include "setup/CallNotificationStop.h"

#include "core/Log.h"
#include "platform/ShellFunctions.h"

namespace setup {

void stop_call_notification()
{
    os::get_log() << "stop_app_notification " << call_notification_name << "\n";
    auto stop = reinterpret_cast<platform::RegistryStopNotification>(
        platform::find_shell_function("RegistryStopNotification"));
    if (!stop)
        return;
    os::get_log() << "stop_app_notification fun good\n";
    auto result = stop(call_notification_name);
    os::get_log() << "stop_app_notification result=" << result << "\n";
}

}
