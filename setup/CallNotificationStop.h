// Stops the launch-on-call notification the program registers while
// automatic call recording is on, so a removed program is never started by a
// call. Uses the shell's "RegistryStopNotification", looked up by name; a
// shell without it skips the step.
//
// Log lines: "stop_app_notification <name>", "stop_app_notification fun good",
// "stop_app_notification result=<result>".
#pragma once

namespace setup {

constexpr char16_t call_notification_name[] = u"Tellmark.Call";

void stop_call_notification();

}
