/*
 * Splits a button command into program and parameters in one scan, skipping the leading blanks and
 * the blanks after the program.
 */
#include "device/ButtonCommand.h"

namespace device {

ButtonCommand split_button_command(StringView command)
{
    size_t start = 0;
    while (start < command.size() && command[start] == u' ')
        ++start;
    command.remove_prefix(start);
    ButtonCommand result;
    size_t rest = 0;
    if (!command.empty() && command.front() == u'"') {
        auto close = command.find(u'"', 1);
        if (close == StringView::npos) {
            result.program = String(command.substr(1));
            return result;
        }
        result.program = String(command.substr(1, close - 1));
        // Text right after the closing quote starts the parameters even without a blank: "a"b
        // gives program a and parameters b.
        rest = close + 1;
    } else {
        auto blank = command.find(u' ');
        // With no blank, find gives npos, substr takes the whole text and the parameters stay
        // empty.
        result.program = String(command.substr(0, blank));
        rest = blank == StringView::npos ? command.size() : blank;
    }
    while (rest < command.size() && command[rest] == u' ')
        ++rest;
    result.parameters = String(command.substr(rest));
    return result;
}

}
