// Small icons of files, as the device shell hands them out: the icon and its
// index in the shell's image list. The stand-in shell knows three pictures:
// the program's own (for the program file), a generic program icon (for any
// other executable) and the generic document icon (any other file), whose
// list index is document_index. A missing file has no icon.
#pragma once

#include "core/Text.h"

#include <optional>

namespace os {

enum class IconKind {
    Program,  // this program's icon
    Generic,  // another program
    Document, // a file that is not a program
};

struct SmallIcon {
    IconKind kind { IconKind::Document };
    int system_index { 0 };

    friend bool operator==(const SmallIcon&, const SmallIcon&) = default;
};

constexpr int program_icon_index = 1;
constexpr int generic_icon_index = 2;
constexpr int document_icon_index = 5;

// The icon of the file at a device path; nothing when there is no such file.
std::optional<SmallIcon> small_icon(StringView path);
// The picture that shows an icon: a 32 px 16-bit 5-6-5 bitmap in the program
// folder, "%app_path%\icons\program.bmp" for the program and
// "%app_path%\icons\generic.bmp" for any other file.
String icon_picture(IconKind kind);

}
