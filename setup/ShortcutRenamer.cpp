/*
 * Reads the edition's language file from the install folder and, only when its PORTAL text
 * matches, moves the start-menu shortcut between its packaged and localised names. A log line
 * comes before each early return and after each failure; nothing is reported to the caller.
 */
#include "setup/ShortcutRenamer.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Path.h"
#include "screens/Dictionary.h"

namespace setup {

namespace {

constexpr StringView product_name = u"Tellmark";

// The localised name comes from a file anyone may have edited: it becomes one
// file name in the start-menu folder, never a path elsewhere.
bool usable_name(StringView name)
{
    auto trimmed = name;
    // Each pass trims one space, from the front while there is one, then from the back; a name
    // made only of spaces ends up empty and is refused.
    while (!trimmed.empty() && (trimmed.front() == u' ' || trimmed.back() == u' '))
        trimmed = trimmed.front() == u' ' ? trimmed.substr(1) : trimmed.substr(0, trimmed.size() - 1);
    return !trimmed.empty() && trimmed != u"." && trimmed != u"..";
}

}

void rename_shortcut(const char16_t* install_folder, ShortcutDirection direction, bool smartphone)
{
    if (!install_folder) {
        os::get_log() << "Dir is NULL\n";
        return;
    }
    screens::Dictionary dictionary;
    if (!dictionary.load(os::join(install_folder, u"chinese.lng"))) {
        os::get_log() << "chinese.lng not found\n";
        return;
    }
    auto portal = dictionary.text(u"PORTAL");
    os::get_log() << "PORTAL is {" << portal << "}\n";
    if (portal != u"ZARURA")
        return;
    auto local_name = os::clean_file_name(dictionary.text(u"skin_ProgramName"));
    String folder = smartphone ? u"%start_menu%/" : u"%programs%/";
    auto source = os::expand_path(folder + String(product_name) + u".lnk");
    auto destination = os::expand_path(folder + local_name + u".lnk");
    if (direction == ShortcutDirection::Remove)
        std::swap(source, destination);
    os::get_log() << "isrc={" << source << "} idst={" << destination << "}\n";
    // The name check comes first, so a refused name skips the move and is logged as a failed move.
    if (!usable_name(local_name) || !os::move_file(source, destination))
        os::get_log() << "Move failed from {" << source << "} to {" << destination << "}\n";
}

}
