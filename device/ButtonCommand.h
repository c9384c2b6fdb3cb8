// A button's command text split into the program and its parameter text:
// the first word, or the text between a leading pair of double quotes, is the
// program; what follows the blanks after it is the parameter text.
//
//     "\Program Files\Tellmark\tellmark" record  ->  program, "record"
//     \Windows\camera.exe -still                 ->  program, "-still"
#pragma once

#include "core/Text.h"

namespace device {

struct ButtonCommand {
    String program;
    String parameters;
};

// An unclosed quote makes the rest of the text the program.
ButtonCommand split_button_command(StringView command);

}
