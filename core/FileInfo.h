// What a directory search tells of exactly one path: attributes, size and the
// creation and last-write times in local time.
#pragma once

#include "core/Text.h"

#include <cstdint>

namespace os {

class FileInfo {
public:
    static constexpr uint32_t not_found = 0xFFFFFFFF;
    static constexpr uint32_t attribute_read_only = 0x01;
    static constexpr uint32_t attribute_hidden = 0x02;
    static constexpr uint32_t attribute_directory = 0x10;
    static constexpr uint32_t attribute_archive = 0x20;

    FileInfo() = default;
    // Searches for the path (macros expanded); attributes are not_found when
    // there is nothing, with the search's error in last_error().
    explicit FileInfo(StringView path);

    bool exists() const { return m_attributes != not_found; }
    bool is_directory() const { return exists() && (m_attributes & attribute_directory); }
    const String& path() const { return m_path; }
    uint32_t attributes() const { return m_attributes; }
    int64_t size() const { return m_size; }
    // Local times as 100-nanosecond steps since 1601-01-01 (the device's file time).
    int64_t creation_time() const { return m_creation_time; }
    int64_t last_write_time() const { return m_last_write_time; }
    uint32_t last_error() const { return m_last_error; }
    void set_last_error(uint32_t error) { m_last_error = error; }

private:
    String m_path;
    uint32_t m_attributes { not_found };
    int64_t m_size { 0 };
    int64_t m_creation_time { 0 };
    int64_t m_last_write_time { 0 };
    uint32_t m_last_error { 0 };
};

}
