// Host file-system queries and changes behind the program's file and folder services.
// Every function reports failure through its result and the error number it
// leaves in last_error(); none throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct HostStat {
    bool exists { false };
    bool is_directory { false };
    bool read_only { false };
    bool hidden { false };
    int64_t size { 0 };
    // Seconds and nanoseconds since 1970 (UTC); creation falls back to the
    // status-change time where the file system keeps no birth time.
    int64_t created_sec { 0 }, created_nsec { 0 };
    int64_t written_sec { 0 }, written_nsec { 0 };
    int error { 0 };
    // Which file this is, links followed: equal for two paths of one file.
    uint64_t device { 0 };
    uint64_t inode { 0 };
};

struct HostDirEntry {
    std::string name;
    bool is_directory { false };
};

namespace host_fs {

HostStat stat(const std::string& path);
bool remove_file(const std::string& path, int& error);
bool rename(const std::string& from, const std::string& to, int& error);
// Moves a regular file to another file system, as the device's move does
// between volumes: copied under a temporary name beside the target, flushed,
// renamed to the target, then the original removed. A copy that fails (a
// full card) is removed and the original kept. Fails when the target exists.
bool move_across(const std::string& from, const std::string& to, int& error);
// Renames over an existing file in one step, so that readers see the old or
// the new file and never none.
bool replace(const std::string& from, const std::string& to, int& error);
bool make_directory(const std::string& path, int& error);
// Entries of a folder, "." and ".." included as the device's search gives them,
// sorted by name so that walks are repeatable. Names holding "\\" are left
// out: no device path can name them. False when the folder cannot be read.
bool list_directory(const std::string& path, std::vector<HostDirEntry>& entries);
// Bytes available to the caller and total bytes of the volume holding path; 0 on failure.
uint64_t free_bytes(const std::string& path);
uint64_t total_bytes(const std::string& path);
// Offset of local time from UTC at the given moment, in seconds.
int64_t local_offset_seconds(int64_t unix_seconds);

}

}

namespace platform::host_fs {

// Creates a folder and its missing parents without logging; used for the
// folders that the platform itself needs (log folder, device root).
bool make_directories(const std::string& path);
// The device's error code for a host error number (2 file not found, 3 path not
// found, 5 access denied, 183 already exists, 112 disk full, 206 name too long).
uint32_t device_error(int error_number);

}
