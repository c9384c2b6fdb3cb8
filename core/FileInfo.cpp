/*
 * Fills a FileInfo from a host stat of the mapped path and turns the host times into local file
 * times.
 */
#include "core/FileInfo.h"

#include "core/HostPath.h"
#include "core/Path.h"
#include "platform/HostFileSystem.h"

namespace os {

// Seconds from 1601-01-01 to 1970-01-01.
static constexpr int64_t epoch_difference = 11644473600LL;

static int64_t local_file_time(int64_t unix_seconds, int64_t nanoseconds)
{
    // Example: unix time 0 with an offset of 3600 gives (3600 + 11644473600) * 10^7, plus
    // nanoseconds / 100.
    auto local = unix_seconds + platform::host_fs::local_offset_seconds(unix_seconds);
    return (local + epoch_difference) * 10000000LL + nanoseconds / 100;
}

FileInfo::FileInfo(StringView path)
    : m_path(path)
{
    auto host = host_path(path);
    if (!host) {
        // An unmappable path keeps attributes at not_found, so exists() is false.
        m_last_error = 206;
        return;
    }
    auto info = platform::host_fs::stat(*host);
    if (!info.exists) {
        m_last_error = platform::host_fs::device_error(info.error);
        return;
    }
    // Every existing file that is not a directory gets the archive attribute; directories report
    // size 0.
    m_attributes = info.is_directory ? attribute_directory : attribute_archive;
    if (info.read_only)
        m_attributes |= attribute_read_only;
    if (info.hidden)
        m_attributes |= attribute_hidden;
    m_size = info.is_directory ? 0 : info.size;
    m_creation_time = local_file_time(info.created_sec, info.created_nsec);
    m_last_write_time = local_file_time(info.written_sec, info.written_nsec);
}

}
