/*
 * Copies bytes between the caller and a vector at one position that both read and write move on,
 * so a write followed by rewind and read gives the bytes back.
 */
#include "audio/id3/Id3MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace audio {

size_t Id3MemoryStream::read(uint8_t* buffer, size_t size)
{
    // The inner min keeps a position past the end from wrapping, so such a read returns 0.
    auto count = std::min(size, m_bytes.size() - std::min(m_position, m_bytes.size()));
    if (count > 0)
        std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return count;
}

size_t Id3MemoryStream::write(const uint8_t* data, size_t size)
{
    // A position past the end leaves a zero-filled gap when the vector grows.
    if (m_bytes.size() < m_position + size)
        m_bytes.resize(m_position + size);
    if (size > 0)
        std::memcpy(m_bytes.data() + m_position, data, size);
    m_position += size;
    return size;
}

}
