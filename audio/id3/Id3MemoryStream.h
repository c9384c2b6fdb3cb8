// An Id3Stream over bytes in memory: reads stop at the end, writes overwrite
// from the position and grow the bytes past their end.
#pragma once

#include "audio/id3/Id3Stream.h"

#include <vector>

namespace audio {

class Id3MemoryStream : public Id3Stream {
public:
    Id3MemoryStream() = default;
    explicit Id3MemoryStream(std::vector<uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }
    Id3MemoryStream(const uint8_t* data, size_t size)
        : m_bytes(data, data + size)
    {
    }

    size_t read(uint8_t* buffer, size_t size) override;
    size_t write(const uint8_t* data, size_t size) override;

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    size_t position() const { return m_position; }
    void rewind() { m_position = 0; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position { 0 };
};

}
