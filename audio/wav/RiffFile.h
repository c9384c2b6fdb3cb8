// A file of RIFF chunks: little-endian fields, four-character chunk ids,
// chunk search and bounded skips over an os::File. The WAV readers and writers
// do all their file work through it.
#pragma once

#include "core/File.h"
#include "core/Text.h"

#include <cstdint>
#include <string_view>

namespace audio {

class RiffFile {
public:
    bool open(StringView path, os::File::Mode mode) { return m_file.open(path, mode); }
    bool is_open() const { return m_file.is_open(); }
    void close() { m_file.close(); }

    // Each is all or nothing: false when fewer bytes than asked were moved.
    bool read_exact(void* buffer, int64_t size);
    bool read_u16(uint32_t& value);
    bool read_u32(uint32_t& value);
    // Reads four bytes and compares them with id.
    bool expect_id(std::string_view id);
    bool write_u16(uint32_t value);
    bool write_u32(uint32_t value);
    bool write_id(std::string_view id);

    // Bytes moved, or -1 on failure.
    int64_t read(void* buffer, int64_t size) { return m_file.read(buffer, size); }
    int64_t write(const void* buffer, int64_t size) { return m_file.write(buffer, size); }

    // Moves forward by count bytes; fails rather than step past the end.
    bool skip(int64_t count);
    // From the current position, reads chunk headers and skips chunk bodies
    // until a chunk with this id; leaves the position at its body and gives
    // its size. A zero pad byte after an odd-sized chunk is stepped over.
    // Fails at the end of the file.
    bool find_chunk(std::string_view id, uint32_t& size);

    bool seek(int64_t offset) { return m_file.seek(offset); }
    int64_t position() const { return m_file.position(); }
    int64_t size() const { return m_file.size(); }
    bool truncate(int64_t size) { return m_file.truncate(size); }

private:
    os::File m_file;
};

}
