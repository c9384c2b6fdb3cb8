// tellmark-phone press BUTTON: runs the command of a hardware button, as the
// device does when the button is held. Included by the tool's main.cpp, which
// dispatches "press" here. Exit codes: 0 started, 1 failed, 2 usage.
#pragma once

#include "core/Text.h"
#include "device/ButtonPress.h"

#include <cstdio>
#include <string>

inline int press_command(int argc, char** argv)
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: tellmark-phone press BUTTON\n");
        return 2;
    }
    std::string error;
    if (!device::press_button(text::from_utf8(argv[0]), error)) {
        std::fprintf(stderr, "tellmark-phone: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
