/*
 * Copies folder trees entry by entry and removes trees. copy() checks the source, creates the
 * target, applies the filter to top-level names only and hands each chosen entry to copy_entry().
 * copy_entry() recurses through folders and sends regular files to copy_file(). Every failure goes
 * through fail(), which fills error and returns false, so the first failure ends the whole walk
 * and nothing is rolled back.
 */
#include "platform/HostTree.h"

#include "platform/HostFile.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace platform::host_tree {

namespace {

bool fail(std::string& error, const std::string& what, const std::string& path, int number = 0)
{
    // The message reads "cannot read: /a/b" followed by ": " and the strerror text, or stops at
    // the path when number is 0.
    error = what + ": " + path;
    if (number)
        error += ": " + std::string(std::strerror(number));
    return false;
}

bool copy_file(const fs::path& from, const fs::path& to, fs::perms permissions, std::string& error)
{
    HostFile in(from.string(), HostFile::Mode::Read);
    if (!in.is_open())
        return fail(error, "cannot read", from.string(), in.last_error());
    HostFile out(to.string(), HostFile::Mode::Write);
    if (!out.is_open())
        return fail(error, "cannot create", to.string(), out.last_error());
    // Copies in 64 KiB chunks: a read of 0 is end of file, and any short write fails the copy.
    std::vector<char> buffer(1 << 16);
    while (true) {
        auto got = in.read(buffer.data(), static_cast<int64_t>(buffer.size()));
        if (got < 0)
            return fail(error, "cannot read", from.string(), in.last_error());
        if (got == 0)
            break;
        if (out.write(buffer.data(), got) != got)
            return fail(error, "cannot write", to.string(), out.last_error());
    }
    // The data is flushed with fsync before permissions are set. A flush failure fails the copy
    // like a write failure.
    if (!out.sync())
        return fail(error, "cannot write", to.string(), out.last_error());
    out.close();
    std::error_code code;
    // Read, write and run bits only: a package does not hand out set-user-id.
    fs::permissions(to, permissions & (fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all), code);
    if (code)
        return fail(error, "cannot set permissions of", to.string(), code.value());
    return true;
}

// depth counts folder levels below the top-level entry, which copy() passes as 0; the walk stops
// past 32.
bool copy_entry(const fs::path& from, const fs::path& to, std::string& error, int depth)
{
    // Deeper than any program folder: something is wrong with the source.
    if (depth > 32)
        return fail(error, "folder tree too deep", from.string());
    std::error_code code;
    // symlink_status() describes a link itself, not its target, which is how the switch below
    // catches links.
    auto status = fs::symlink_status(from, code);
    if (code)
        return fail(error, "cannot read", from.string(), code.value());
    auto name = from.filename().string();
    // A name with a backslash fails the whole copy, where list_directory would only skip it.
    if (name.find('\\') != std::string::npos)
        return fail(error, "refusing a name with a backslash", from.string());
    switch (status.type()) {
    case fs::file_type::regular:
        return copy_file(from, to, status.permissions(), error);
    case fs::file_type::directory: {
        // create_directory() returns false for a folder that already exists, so an existing target
        // fails too.
        if (!fs::create_directory(to, code) || code)
            return fail(error, "cannot create", to.string(), code.value());
        fs::directory_iterator entries(from, code);
        if (code)
            return fail(error, "cannot read", from.string(), code.value());
        for (auto& entry : entries)
            if (!copy_entry(entry.path(), to / entry.path().filename(), error, depth + 1))
                return false;
        return true;
    }
    case fs::file_type::symlink:
        return fail(error, "refusing a symbolic link", from.string());
    default:
        return fail(error, "refusing a special file", from.string());
    }
}

}

bool copy(const std::string& from, const std::string& to, const Filter& filter, std::string& error)
{
    std::error_code code;
    // The source itself must be a real folder; a link to one is refused.
    if (!fs::is_directory(fs::symlink_status(from, code)))
        return fail(error, "not a folder", from);
    if (!fs::create_directory(to, code) || code)
        return fail(error, "cannot create", to, code.value());
    fs::directory_iterator entries(from, code);
    if (code)
        return fail(error, "cannot read", from, code.value());
    for (auto& entry : entries) {
        auto name = entry.path().filename().string();
        // Links are not followed here, so the filter is told that a link to a folder is not a
        // folder. If the filter keeps it, copy_entry() refuses it.
        bool is_directory = fs::is_directory(fs::symlink_status(entry.path(), code));
        if (filter && !filter(name, is_directory))
            continue;
        if (!copy_entry(entry.path(), fs::path(to) / name, error, 0))
            return false;
    }
    return true;
}

bool remove(const std::string& path, std::string& error)
{
    std::error_code code;
    // remove_all() reports no error for a missing path, so removing something already gone returns
    // true.
    fs::remove_all(path, code);
    if (code)
        return fail(error, "cannot remove", path, code.value());
    return true;
}

}
