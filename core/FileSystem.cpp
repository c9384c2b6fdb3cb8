#include "core/FileSystem.h"

#include "core/HostPath.h"
#include "core/Log.h"
#include "core/Path.h"
#include "core/VisitedFolders.h"
#include "platform/DeviceNamespace.h"
#include "platform/HostFileSystem.h"
#include "platform/MailProgram.h"
#include "platform/Process.h"

#include <cerrno>
#include <vector>

namespace os {

bool delete_file(StringView path)
{
    auto host = host_path(path);
    int error = 0;
    // The device refuses to delete a file marked read-only.
    if (host) {
        auto status = platform::host_fs::stat(*host);
        if (status.exists && !status.is_directory && status.read_only)
            return false;
    }
    return host && platform::host_fs::remove_file(*host, error);
}

bool move_file(StringView old_path, StringView new_path, FileInfo* info)
{
    auto from = host_path(old_path);
    auto to = host_path(new_path);
    int error = 0;
    bool ok = from && to && platform::host_fs::rename(*from, *to, error);
    // Between volumes (a card on another file system) the file is copied.
    if (!ok && from && to && error == EXDEV)
        ok = platform::host_fs::move_across(*from, *to, error);
    if (info)
        info->set_last_error(ok ? 0 : (from && to ? platform::host_fs::device_error(error) : 206));
    return ok;
}

bool create_folder(StringView path)
{
    auto full = expand_path(path);
    // The device root always exists on a device; make sure the host folder
    // behind the first level's parent does too.
    if (auto host = host_path(leading_part(full))) {
        auto slash = host->rfind('/');
        if (slash != std::string::npos && slash > 0)
            platform::host_fs::make_directories(host->substr(0, slash));
    }
    for (size_t i = 1; i <= full.size(); ++i) {
        if (i < full.size() && !is_separator(full[i]))
            continue;
        auto level = full.substr(0, i);
        if (level.empty() || is_separator(level.back()))
            continue;
        auto host = host_path(level);
        int error = 0;
        bool made = host && platform::host_fs::make_directory(*host, error);
        get_log() << "CreateDirectoryW {" << level << "} result=" << (made ? 1 : 0) << "\n";
    }
    return FileInfo(full).is_directory();
}

uint64_t free_bytes(StringView path)
{
    auto host = host_path(leading_part(expand_path(path)));
    return host ? platform::host_fs::free_bytes(*host) : 0;
}

uint64_t total_bytes(StringView path)
{
    auto host = host_path(path);
    return host ? platform::host_fs::total_bytes(*host) : 0;
}

// The parameter text is split at blanks; double quotes keep blanks inside.
static std::vector<std::string> split_parameters(StringView parameters)
{
    std::vector<std::string> result;
    String current;
    bool quoted = false, any = false;
    for (char16_t c : parameters) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            if (any)
                result.push_back(text::to_utf8(current));
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        result.push_back(text::to_utf8(current));
    return result;
}

// A parameter naming an existing file by its device path reaches the host
// program as the file's host path: the program cannot read "\" paths.
static std::vector<std::string> host_parameters(StringView parameters)
{
    auto arguments = split_parameters(parameters);
    for (auto& argument : arguments) {
        if (argument.empty() || argument[0] != '\\')
            continue;
        String device_path = text::from_utf8(argument);
        auto host = host_path(device_path);
        if (host && FileInfo(device_path).exists())
            argument = *host;
    }
    return arguments;
}

static bool is_mail_program(StringView file)
{
    String path = expand_path(file);
    for (auto& c : path)
        if (c == u'/')
            c = u'\\';
    return same_path(path, u"\\Windows\\Tmail.exe");
}

bool execute_file(StringView file, StringView parameters)
{
    get_log() << "execute_file(" << file << "} {" << parameters << ")\n";
    auto host = host_path(file);
    if (!host)
        return false;
    if (is_mail_program(file)) {
        platform::mail_program::ensure_installed(*host);
        // The mail program is started, never opened as a document: one that
        // is not executable (and could not be put in place) cannot send.
        if (!platform::process::is_executable(*host))
            return false;
    }
    if (platform::process::is_executable(*host))
        return platform::process::spawn(*host, host_parameters(parameters));
    if (!FileInfo(file).exists())
        return false;
    return platform::process::open_with_desktop(*host);
}

bool matches_pattern(StringView name, StringView pattern)
{
    // Iterative wildcard match with one back-tracking point for the last "*".
    size_t n = 0, p = 0, star = StringView::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || text::equals_ignoring_case(name.substr(n, 1), pattern.substr(p, 1)))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star != StringView::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// One search: the entries of the pattern's folder that match its name part.
static std::vector<platform::HostDirEntry> search(StringView folder, StringView pattern)
{
    std::vector<platform::HostDirEntry> entries, matching;
    auto host = host_path(folder.empty() ? StringView(u"\\") : folder);
    if (!host || !platform::host_fs::list_directory(*host, entries))
        return matching;
    for (auto& entry : entries)
        if (matches_pattern(text::from_utf8(entry.name), pattern))
            matching.push_back(entry);
    return matching;
}

// visited is set for recursive walks: a subfolder already entered (through
// a link, say) is still reported but not walked again.
static bool walk(StringView folder, StringView file_pattern, StringView folder_pattern,
    VisitedFolders* visited, FolderVisitor& visitor)
{
    for (auto& entry : search(folder, file_pattern)) {
        if (entry.is_directory)
            continue;
        if (!visitor.on_file(join(folder, text::from_utf8(entry.name))))
            return false;
    }
    for (auto& entry : search(folder, folder_pattern)) {
        if (!entry.is_directory || entry.name == "." || entry.name == "..")
            continue;
        auto path = join(folder, text::from_utf8(entry.name));
        if (!visitor.on_folder(path))
            return false;
        if (visited && visited->first_visit(path) && !walk(path, file_pattern, folder_pattern, visited, visitor))
            return false;
    }
    return true;
}

bool enum_folder(StringView folder, StringView file_pattern, StringView folder_pattern,
    bool recursive, FolderVisitor& visitor)
{
    if (!recursive)
        return walk(folder, file_pattern, folder_pattern, nullptr, visitor);
    VisitedFolders visited;
    visited.first_visit(folder);
    return walk(folder, file_pattern, folder_pattern, &visited, visitor);
}

void find_drives(DriveVisitor& visitor)
{
    auto documents = expand_path(u"%my_documents%");
    get_log() << "find_drives: mydoc={" << documents << "}\n";
    auto device = platform::DeviceNamespace::current();
    for (auto& card : device->cards()) {
        auto path = join(u"\\", card.name);
        if (!path_inside_folder(path, documents) && total_bytes(path) > 1000000) {
            get_log() << "returning result={" << path << "}\n";
            if (!visitor.on_drive(path))
                return;
        } else {
            get_log() << "skipping result={" << path << "}\n";
        }
    }
}

}
