// A byte stream that ID3 tags are parsed from and written to, so that the tag
// code works the same on a file and on bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace audio {

class Id3Stream {
public:
    virtual ~Id3Stream() = default;
    // Each moves the stream's position on and returns the bytes done, fewer
    // than asked at the end of the data or on failure.
    virtual size_t read(uint8_t* buffer, size_t size) = 0;
    virtual size_t write(const uint8_t* data, size_t size) = 0;
    // Moves on by size bytes without handing them out; the bytes passed,
    // fewer at the end of the data. Streams that can seek do it cheaper.
    virtual size_t skip(size_t size);
};

}
