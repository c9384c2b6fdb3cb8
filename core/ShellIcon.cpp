/*
 * Sorts a device path into one of three icon kinds and names the bitmap that shows each kind.
 */
#include "core/ShellIcon.h"

#include "core/FileInfo.h"
#include "core/HostPath.h"
#include "core/Path.h"
#include "platform/Process.h"

namespace os {

std::optional<SmallIcon> small_icon(StringView path)
{
    if (path.empty())
        return std::nullopt;
    FileInfo info(path);
    auto host = host_path(path);
    // Directories, missing files and paths without a host path have no icon.
    if (!info.exists() || info.is_directory() || !host)
        return std::nullopt;
    if (!platform::process::is_executable(*host))
        return SmallIcon { IconKind::Document, document_icon_index };
    // Every copy of the program (built or installed) carries the same name.
    auto name = name_without_extension(file_name_part(expand_path(path)));
    // Example: "\Program Files\Tellmark\TellMark.exe" gives the name "TellMark", which matches
    // case-insensitively and yields index 1.
    if (text::equals_ignoring_case(name, u"tellmark"))
        return SmallIcon { IconKind::Program, program_icon_index };
    return SmallIcon { IconKind::Generic, generic_icon_index };
}

String icon_picture(IconKind kind)
{
    return kind == IconKind::Program ? u"%app_path%\\icons\\program.bmp" : u"%app_path%\\icons\\generic.bmp";
}

}
