/*
 * Thin wrappers over POSIX calls behind the program's file and folder services: status queries,
 * removal, renaming, moves across file systems, folder listing and volume sizes. Each change
 * reports failure by returning false and putting errno, or a code chosen here such as EEXIST or
 * EISDIR, in the caller's error; device_error() then maps that number onto the device's codes.
 * rename() and move_across() refuse an existing target, as the device's move does, while replace()
 * overwrites. The functions share no state.
 */
#include "platform/HostFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform::host_fs {

HostStat stat(const std::string& path)
{
    HostStat result;
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        result.error = errno;
        return result;
    }
    result.exists = true;
    result.is_directory = S_ISDIR(info.stx_mode);
    // Major and minor numbers are packed into one value so that, together with the inode, two
    // paths to one file compare equal.
    result.device = (static_cast<uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor;
    result.inode = info.stx_ino;
    // Only the owner's write bit is checked; group and other bits and the caller's identity play
    // no part.
    result.read_only = (info.stx_mode & S_IWUSR) == 0;
    auto slash = path.rfind('/');
    // The name is the part after the last slash. "docs/.notes" gives ".notes" and is hidden, while
    // a path ending in a slash gives an empty name and is not hidden.
    auto name = slash == std::string::npos ? path : path.substr(slash + 1);
    result.hidden = !name.empty() && name[0] == '.';
    result.size = static_cast<int64_t>(info.stx_size);
    if (info.stx_mask & STATX_BTIME) {
        result.created_sec = info.stx_btime.tv_sec;
        result.created_nsec = info.stx_btime.tv_nsec;
    } else {
        result.created_sec = info.stx_ctime.tv_sec;
        result.created_nsec = info.stx_ctime.tv_nsec;
    }
    result.written_sec = info.stx_mtime.tv_sec;
    result.written_nsec = info.stx_mtime.tv_nsec;
    return result;
}

bool remove_file(const std::string& path, int& error)
{
    struct stat info {};
    // lstat() does not follow links, so a link to a folder is unlinked like a file, while a real
    // folder is refused.
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool rename(const std::string& from, const std::string& to, int& error)
{
    // The device's move fails when the target exists; rename(2) would replace it.
    struct stat info {};
    // Renaming a path onto itself is let through. lstat() also counts a dangling link at the
    // target as existing.
    if (::lstat(to.c_str(), &info) == 0 && from != to) {
        error = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    error = errno;
    return false;
}

namespace {

// Copies every byte of in to out; false with errno on a failed read or write.
bool copy_all(int in, int out)
{
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
    }
}

}

bool move_across(const std::string& from, const std::string& to, int& error)
{
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        error = EEXIST;
        return false;
    }
    // Only regular files are moved; a folder or special file fails here.
    if (::stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = errno ? errno : EISDIR;
        return false;
    }
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = errno;
        return false;
    }
    auto slash = to.rfind('/');
    // The temporary sits in the target's folder so the final link or rename stays within one file
    // system. When to has no slash, it is created in the current folder.
    std::string temporary = (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) + ".moving-XXXXXX";
    int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        error = errno;
        ::close(in);
        return false;
    }
    // errno is captured right after the copy, before fchmod and close can overwrite it.
    bool copied = copy_all(in, out) && ::fsync(out) == 0;
    int copy_error = errno;
    ::fchmod(out, info.st_mode & 07777);
    ::close(in);
    if (::close(out) != 0 && copied) {
        copied = false;
        copy_error = errno;
    }
    // link() refuses an existing target, where rename() would replace it;
    // file systems without links (a FAT card) get the check and a rename.
    auto publish = [&] {
        // On success the file has two names; the temporary one is unlinked below, leaving only the
        // target.
        if (::link(temporary.c_str(), to.c_str()) == 0)
            return true;
        // Only a file system that cannot make links falls back to rename; any other failure,
        // EEXIST included, is returned as it is.
        if (errno != EPERM && errno != EOPNOTSUPP)
            return false;
        struct stat target {};
        if (::lstat(to.c_str(), &target) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::rename(temporary.c_str(), to.c_str()) == 0;
    };
    if (!copied || !publish()) {
        // A failed copy reports its own saved errno, and a failed publish reports the errno left
        // by link, lstat or rename.
        error = copied ? errno : copy_error;
        ::unlink(temporary.c_str());
        return false;
    }
    ::unlink(temporary.c_str());
    // Removing the new copy keeps exactly one of the two files when the original cannot be
    // deleted.
    if (::unlink(from.c_str()) != 0) {
        // The original stays where it was: the copy goes again, so the note
        // is not listed twice.
        error = errno;
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

bool replace(const std::string& from, const std::string& to, int& error)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    error = errno;
    return false;
}

bool make_directory(const std::string& path, int& error)
{
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    error = errno;
    return false;
}

bool list_directory(const std::string& path, std::vector<HostDirEntry>& entries)
{
    entries.clear();
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir)
        return false;
    while (auto* entry = ::readdir(dir)) {
        // "\\" separates device paths: a host name holding one cannot be
        // named on the device, and joined to its folder it would name another
        // file ("..\\victim.mp3"), so it is not listed at all.
        if (std::strchr(entry->d_name, '\\'))
            continue;
        HostDirEntry item { entry->d_name, false };
        if (entry->d_type == DT_DIR) {
            item.is_directory = true;
        } else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            auto full = path + "/" + item.name;
            item.is_directory = ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    // std::string comparison sorts by byte value, so "B" comes before "a".
    std::sort(entries.begin(), entries.end(),
        [](const HostDirEntry& a, const HostDirEntry& b) { return a.name < b.name; });
    return true;
}

uint64_t free_bytes(const std::string& path)
{
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0)
        return 0;
    // Blocks free to unprivileged callers times the fragment size: 1000 blocks of 4096 bytes give
    // 4096000.
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

uint64_t total_bytes(const std::string& path)
{
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
}

int64_t local_offset_seconds(int64_t unix_seconds)
{
    time_t moment = static_cast<time_t>(unix_seconds);
    struct tm local {};
    if (!::localtime_r(&moment, &local))
        return 0;
    // tm_gmtoff is positive east of UTC and includes daylight saving at that moment: 10800 for a
    // zone three hours ahead.
    return local.tm_gmtoff;
}

}

#include <filesystem>

namespace platform::host_fs {

bool make_directories(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Success is judged by the end state, so a folder that already existed also returns true.
    return std::filesystem::is_directory(path, error);
}

uint32_t device_error(int error_number)
{
    switch (error_number) {
    case 0:
        return 0;
    case ENOENT:
        return 2;
    case ENOTDIR:
        return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
        return 5;
    case ENOSPC:
        return 112;
    case EEXIST:
    case ENOTEMPTY:
        return 183;
    case ENAMETOOLONG:
        return 206;
    default:
        return 31;
    }
}

}
