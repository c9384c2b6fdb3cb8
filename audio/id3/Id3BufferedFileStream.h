// A read-only Id3Stream over an open file that reads it in large pieces and
// skips by moving the file position, so a tag of many small frames costs a
// few reads instead of one per frame header. Writing is refused. The file
// stays the caller's; its position is left wherever the buffering put it.
#pragma once

#include "audio/id3/Id3Stream.h"
#include "core/File.h"

#include <vector>

namespace audio {

class Id3BufferedFileStream : public Id3Stream {
public:
    static constexpr size_t buffer_size = 65536;

    explicit Id3BufferedFileStream(os::File& file)
        : m_file(file)
        , m_buffer(buffer_size)
    {
    }

    size_t read(uint8_t* buffer, size_t size) override;
    size_t write(const uint8_t*, size_t) override { return 0; }
    size_t skip(size_t size) override;

private:
    size_t buffered() const { return m_end - m_start; }

    os::File& m_file;
    std::vector<uint8_t> m_buffer;
    size_t m_start { 0 };
    size_t m_end { 0 };
};

}
