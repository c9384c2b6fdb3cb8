// Pressing a hardware button from outside the program (the phone stand-in's
// "press" command): the button's command is started as the shell would, its
// program with its parameter text split into words (double quotes keep
// blanks), never through a command interpreter.
#pragma once

#include "core/Text.h"

#include <string>

namespace device {

// name is the button's key name ("40C1"), its display name ("Button 1") or,
// on a smartphone, its shortcut name ("Long_HOME"), in any letter case.
// False with a reason in error when there is no such button, it starts
// nothing, or its program cannot be started.
bool press_button(StringView name, std::string& error);

}
