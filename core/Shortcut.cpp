/*
 * Builds and parses the length-prefixed shortcut text and moves it between memory and device
 * files. read_shortcut hands whole files to parse_shortcut, and write_shortcut stores the output
 * of format_shortcut through a temporary file that is renamed into place.
 */
#include "core/Shortcut.h"

#include "core/File.h"
#include "core/FileSystem.h"
#include "core/HostPath.h"
#include "platform/HostFileSystem.h"

#include <charconv>

namespace os {

std::string format_shortcut(StringView command)
{
    // The count is in UTF-16 units, not bytes: "é" gives "1#" followed by two UTF-8 bytes.
    std::string contents = std::to_string(command.size());
    contents.push_back('#');
    contents.append(text::to_utf8(command));
    return contents;
}

std::optional<String> parse_shortcut(std::string_view contents)
{
    if (contents.size() > max_shortcut_bytes)
        return std::nullopt;
    auto hash = contents.find('#');
    // The prefix must be one to five characters before the first "#", and the next check requires
    // all of them to be digits.
    if (hash == 0 || hash == std::string_view::npos || hash > 5)
        return std::nullopt;
    size_t length = 0;
    auto digits = contents.substr(0, hash);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    auto body = contents.substr(hash + 1);
    // Editors add a line end; it is not part of the command.
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.remove_suffix(1);
    auto command = text::from_utf8(body);
    // The round trip rejects bytes that do not convert back unchanged; "5#hello\r\n" passes, while
    // "4#hello" fails on length.
    if (command.size() != length || text::to_utf8(command) != body)
        return std::nullopt;
    return command;
}

bool read_shortcut(StringView path, String& command)
{
    File file(path, File::Mode::Read);
    // The size is checked before anything is allocated, so an oversized file is never read into
    // memory.
    if (!file.is_open() || file.size() < 0 || file.size() > static_cast<int64_t>(max_shortcut_bytes))
        return false;
    std::string contents(static_cast<size_t>(file.size()), '\0');
    if (file.read(contents.data(), static_cast<int64_t>(contents.size())) != static_cast<int64_t>(contents.size()))
        return false;
    auto parsed = parse_shortcut(contents);
    if (!parsed)
        return false;
    command = *parsed;
    return true;
}

bool write_shortcut(StringView path, StringView command)
{
    auto target = host_path(path);
    auto temporary_path = String(path) + u".new";
    auto temporary = host_path(temporary_path);
    if (!target || !temporary)
        return false;
    auto contents = format_shortcut(command);
    {
        File file(temporary_path, File::Mode::Write);
        bool written = file.is_open()
            && file.write(contents.data(), static_cast<int64_t>(contents.size())) == static_cast<int64_t>(contents.size())
            && file.flush();
        if (!written) {
            file.close();
            delete_file(temporary_path);
            return false;
        }
    }
    int error = 0;
    // A failed rename removes the temporary file; the error code is not passed on to the caller.
    if (platform::host_fs::replace(*temporary, *target, error))
        return true;
    delete_file(temporary_path);
    return false;
}

}
