// One hardware button as the shell offers it to programs: a value record,
// copied freely. Filled by HardwareKeys::list() and changed by its assign()
// and release().
#pragma once

#include "core/ShellIcon.h"
#include "core/Text.h"

#include <optional>

namespace device {

struct HardwareKey {
    String key_path;      // the button's registry key (touch-screen devices)
    String display_name;  // what the user sees
    String command;       // what the button starts now
    String reset_command; // what it started before this program took it
    String shortcut_path; // the button's shortcut file (smartphones)
    std::optional<os::SmallIcon> icon; // icon of the program it starts
    bool assigned { false };           // the command starts this program
};

}
