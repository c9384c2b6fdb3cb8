/*
 * Finds the first listed button whose name matches and starts its program through execute_file,
 * giving each failure in error as UTF-8 text.
 */
#include "device/ButtonPress.h"

#include "core/FileSystem.h"
#include "core/Path.h"
#include "device/ButtonCommand.h"
#include "device/HardwareKeys.h"

namespace device {

static bool names_button(const HardwareKey& key, StringView name)
{
    // Touch buttons are known by the last part of their registry key path, smartphone buttons by
    // their shortcut file name without its extension; the display name matches in either case.
    auto own_name = key.shortcut_path.empty() ? os::file_name_part(key.key_path)
                                              : os::name_without_extension(os::file_name_part(key.shortcut_path));
    return text::equals_ignoring_case(own_name, name) || text::equals_ignoring_case(key.display_name, name);
}

bool press_button(StringView name, std::string& error)
{
    HardwareKeys keys;
    for (auto& key : keys.list()) {
        if (!names_button(key, name))
            continue;
        auto command = split_button_command(key.command);
        // Only the first matching button is tried, even when starting it fails.
        if (command.program.empty()) {
            error = "button " + text::to_utf8(name) + " starts nothing";
            return false;
        }
        if (!os::execute_file(command.program, command.parameters)) {
            error = "cannot start " + text::to_utf8(command.program);
            return false;
        }
        return true;
    }
    error = "no button " + text::to_utf8(name);
    return false;
}

}
