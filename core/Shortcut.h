// Shell shortcut files (".lnk"): the device's text form, the command's length
// in UTF-16 code units, "#", then the command, stored as UTF-8:
//
//     41#"\Program Files\Tellmark\tellmark" record
//
// A shortcut is replaced by writing a new file beside it and renaming that
// over the old one, so a failed write leaves the old shortcut as it was.
#pragma once

#include "core/Text.h"

#include <optional>
#include <string>
#include <string_view>

namespace os {

// Shortcut files larger than this are not shortcuts and are not read.
constexpr size_t max_shortcut_bytes = 4096;

// The file contents for a command.
std::string format_shortcut(StringView command);
// The command of a shortcut file's contents; nothing when the length is not a
// plain decimal number, the "#" is missing, the text is not UTF-8 or its length
// differs from the stated one.
std::optional<String> parse_shortcut(std::string_view contents);

// Reads the command of the shortcut at a device path; false when the file is
// missing, too large or not a shortcut.
bool read_shortcut(StringView path, String& command);
// Creates or replaces the shortcut; false (and the old file untouched) when the
// new file cannot be written or renamed into place.
bool write_shortcut(StringView path, StringView command);

}
