// An Id3Stream over an open file, from the file's current position. The file
// stays the caller's.
#pragma once

#include "audio/id3/Id3Stream.h"
#include "core/File.h"

namespace audio {

class Id3FileStream : public Id3Stream {
public:
    explicit Id3FileStream(os::File& file)
        : m_file(file)
    {
    }

    size_t read(uint8_t* buffer, size_t size) override;
    size_t write(const uint8_t* data, size_t size) override;

private:
    os::File& m_file;
};

}
