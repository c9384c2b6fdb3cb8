/*
 * Path helpers for device paths that accept either separator: macro expansion at the start,
 * splitting into folder, name and extension, comparison after expansion, name cleaning and unique
 * names. The program's own full name, folder and name are worked out once from the executable's
 * host path and kept.
 */
#include "core/Path.h"

#include "core/Fatal.h"
#include "core/FileInfo.h"
#include "platform/DeviceNamespace.h"

#include <algorithm>
#include <array>

namespace os {

namespace {

struct ProgramFile {
    String full_name;
    String folder;
    String name;
};

const ProgramFile& program_file()
{
    // Computed on first use only; a device path over 1023 characters is fatal. The folder drops
    // the name and the separator before it: "\Apps\app.exe" gives "\Apps" and "app.exe".
    static const ProgramFile file = [] {
        auto host = platform::DeviceNamespace::executable_path();
        auto slash = host.rfind('/');
        auto name = text::from_utf8(slash == std::string::npos ? host : host.substr(slash + 1));
        auto full = platform::DeviceNamespace::current()->program_file_device_path(name);
        if (full.size() > 1023)
            fatal_error(u"path is more then MAX_PATH long", u"get_app_path()");
        return ProgramFile { full, full.substr(0, full.size() - name.size() - 1), name };
    }();
    return file;
}

// Scans from the end; npos when the path has no separator.
size_t last_separator(StringView path)
{
    for (size_t i = path.size(); i > 0; --i)
        if (is_separator(path[i - 1]))
            return i - 1;
    return StringView::npos;
}

}

bool is_separator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

String special_folder(int csidl)
{
    return platform::DeviceNamespace::special_folder(csidl);
}

String get_app_path()
{
    return program_file().full_name;
}

String expand_path(StringView path)
{
    struct Macro {
        StringView name;
        int csidl;
    };
    // Negative codes select the program file's own parts; the others go to special_folder.
    static constexpr std::array<Macro, 10> macros { {
        { u"%app_full_name%", -1 },
        { u"%app_path%", -2 },
        { u"%app_name%", -3 },
        { u"%my_documents%", 5 },
        { u"%windows%", 36 },
        { u"%startup%", 7 },
        { u"%favorites%", 6 },
        { u"%programs%", 2 },
        { u"%start_menu%", 11 },
        { u"%program_files%", 38 },
    } };
    String result;
    // Only one macro, and only at the very start, is replaced: "%windows%\x" expands, while
    // "a\%windows%" stays as it is.
    for (auto& macro : macros) {
        if (!path.starts_with(macro.name))
            continue;
        switch (macro.csidl) {
        case -1:
            result = program_file().full_name;
            break;
        case -2:
            result = program_file().folder;
            break;
        case -3:
            result = program_file().name;
            break;
        default:
            result = special_folder(macro.csidl);
        }
        path.remove_prefix(macro.name.size());
        break;
    }
    result += path;
    // "/Temp/a.txt" becomes "\Temp\a.txt".
    std::replace(result.begin(), result.end(), u'/', u'\\');
    return result;
}

String strip_trailing_separator(StringView path)
{
    if (!path.empty() && is_separator(path.back()))
        path.remove_suffix(1);
    return String(path);
}

String folder_part(StringView path)
{
    auto at = last_separator(path);
    // The folder part keeps its separator: "\a\b.txt" gives "\a\", and a bare name gives an empty
    // string.
    return at == StringView::npos ? String() : String(path.substr(0, at + 1));
}

String file_name_part(StringView path)
{
    auto at = last_separator(path);
    return String(at == StringView::npos ? path : path.substr(at + 1));
}

String extension(StringView path)
{
    auto name = file_name_part(path);
    auto dot = name.rfind(u'.');
    // Taken from the name alone, so "\a.b\c" has no extension.
    return dot == String::npos ? String() : name.substr(dot + 1);
}

String name_without_extension(StringView path)
{
    auto name = file_name_part(path);
    auto dot = name.rfind(u'.');
    return dot == String::npos ? name : name.substr(0, dot);
}

String parent_folder(StringView path)
{
    // The trailing separator is stripped first, so "\a\b\" and "\a\b" both give "\a\".
    return folder_part(strip_trailing_separator(path));
}

String leading_part(StringView path)
{
    // A leading separator is skipped: "\Card\x\y" gives "\Card\", and a path without a separator
    // comes back whole.
    size_t start = !path.empty() && is_separator(path.front()) ? 1 : 0;
    for (size_t i = start; i < path.size(); ++i)
        if (is_separator(path[i]))
            return String(path.substr(0, i + 1));
    return String(path);
}

String join(StringView folder, StringView name)
{
    if (folder.empty())
        return String(name);
    return strip_trailing_separator(folder) + u"\\" + String(name);
}

bool same_path(StringView a, StringView b)
{
    // Both sides are expanded, lose one trailing separator and are lowercased before comparing.
    return text::to_lower(strip_trailing_separator(expand_path(a)))
        == text::to_lower(strip_trailing_separator(expand_path(b)));
}

bool path_inside_folder(StringView folder, StringView path)
{
    if (path.size() < folder.size())
        return false;
    return same_path(folder, path.substr(0, folder.size()));
}

String clean_file_name(StringView name)
{
    // Each illegal character becomes a space, so the length stays the same.
    static constexpr StringView illegal = u"<>:\"/\\|?*";
    String result(name);
    for (auto& c : result)
        if (illegal.find(c) != StringView::npos)
            c = u' ';
    return result;
}

bool is_audio_file(StringView path)
{
    if (path.size() < 4)
        return false;
    auto tail = text::to_lower(path.substr(path.size() - 4));
    return tail == u".mp3" || tail == u".wav";
}

String unique_file_path(StringView base, StringView folder, StringView ext)
{
    // Keep as much of the base as lets the whole path stay within 250
    // characters (room for "~n" is not reserved, as names rarely get that long).
    auto length = static_cast<int64_t>(join(folder, String(base) + u"." + String(ext)).size());
    auto others = length - static_cast<int64_t>(base.size());
    auto keep = static_cast<size_t>(std::max<int64_t>(250 - others, 0));
    auto cleaned = clean_file_name(base.substr(0, std::min(keep, base.size())));
    auto candidate = join(folder, cleaned + u"." + String(ext));
    // Tries "name.ext", then "name~1.ext", "name~2.ext" and so on, until no file of that name
    // exists.
    for (int64_t n = 1; FileInfo(candidate).exists(); ++n)
        candidate = join(folder, cleaned + u"~" + text::number(n) + u"." + String(ext));
    return candidate;
}

}
