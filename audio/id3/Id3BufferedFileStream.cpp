/*
 * Serves reads from a 64 KiB buffer refilled from the file. Skips consume the buffer first and
 * then seek.
 */
#include "audio/id3/Id3BufferedFileStream.h"

#include <algorithm>
#include <cstring>

namespace audio {

size_t Id3BufferedFileStream::read(uint8_t* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        if (buffered() == 0) {
            // Large reads go straight to the caller's memory.
            if (size - done >= m_buffer.size()) {
                auto got = m_file.read(buffer + done, static_cast<int64_t>(size - done));
                return done + (got > 0 ? static_cast<size_t>(got) : 0);
            }
            auto got = m_file.read(m_buffer.data(), static_cast<int64_t>(m_buffer.size()));
            m_start = 0;
            m_end = got > 0 ? static_cast<size_t>(got) : 0;
            if (m_end == 0)
                break;
        }
        auto piece = std::min(size - done, buffered());
        std::memcpy(buffer + done, m_buffer.data() + m_start, piece);
        m_start += piece;
        done += piece;
    }
    return done;
}

size_t Id3BufferedFileStream::skip(size_t size)
{
    auto from_buffer = std::min(size, buffered());
    m_start += from_buffer;
    // When anything is left to skip, the buffer has been emptied. The file position then equals
    // the stream position, so seeking from it is exact.
    auto rest = static_cast<int64_t>(size - from_buffer);
    if (rest == 0)
        return size;
    // Past what is buffered: move the file, never beyond its end.
    auto position = m_file.position();
    auto length = m_file.size();
    if (position < 0 || length < position)
        return from_buffer;
    // Example: with 100 bytes left to skip and 40 bytes before the end, the file moves 40 and the
    // call returns from_buffer + 40.
    auto step = std::min(rest, length - position);
    if (!m_file.seek(position + step))
        return from_buffer;
    return from_buffer + static_cast<size_t>(step);
}

}
