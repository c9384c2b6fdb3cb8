// The phone shell's launch notifications: have the system start a program with
// a command text whenever a registry DWORD turns to a given value, even while
// no instance of the program runs. The registration persists until stopped.
#pragma once

#include "core/Text.h"

#include <cstdint>

namespace os {

// Results of registry_notify_app besides 0 (success).
constexpr uint32_t notify_already_registered = 0x800704DA;
constexpr uint32_t notify_invalid = 0x80070057;
constexpr uint32_t notify_failed = 0x80004005;

// Registers name: when (value & mask) == target turns true for the DWORD value
// of key_path, the command is run. The command text is a program path in
// double quotes (macros allowed) followed by its arguments, separated by
// spaces. 0 when registered, notify_already_registered when the name is
// taken (the old registration stays), notify_invalid for a bad key or
// command, notify_failed when the store cannot be written.
uint32_t registry_notify_app(StringView key_path, StringView value_name, StringView name, StringView command,
    uint32_t mask, uint32_t target);
// Removes the registration; 0 when it existed, notify_invalid otherwise.
uint32_t registry_stop_notification(StringView name);

}
