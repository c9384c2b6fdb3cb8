// Gives the start-menu shortcut the program's localised name in the edition
// whose "chinese.lng" says "PORTAL" is "ZARURA", and its packaged name back
// before removal, so the installer finds the file it made.
//
// Log lines: "Dir is NULL", "chinese.lng not found", "PORTAL is {value}",
// "isrc={source} idst={destination}", "Move failed from {source} to {destination}".
#pragma once

#include "core/Text.h"

namespace setup {

enum class ShortcutDirection {
    Install, // "Tellmark.lnk" -> "<skin_ProgramName>.lnk"
    Remove,  // and back
};

// install_folder may be null (the installer gave none). smartphone picks the
// start-menu folder ("%start_menu%" on a smartphone, "%programs%" otherwise).
// Failures are logged only.
void rename_shortcut(const char16_t* install_folder, ShortcutDirection direction, bool smartphone);

}
