/*
 * Passes reads and writes straight to the borrowed file and reports a failed or empty transfer as
 * zero bytes.
 */
#include "audio/id3/Id3FileStream.h"

namespace audio {

size_t Id3FileStream::read(uint8_t* buffer, size_t size)
{
    auto done = m_file.read(buffer, static_cast<int64_t>(size));
    return done > 0 ? static_cast<size_t>(done) : 0;
}

size_t Id3FileStream::write(const uint8_t* data, size_t size)
{
    auto done = m_file.write(data, static_cast<int64_t>(size));
    return done > 0 ? static_cast<size_t>(done) : 0;
}

}
