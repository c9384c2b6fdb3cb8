#include "audio/wav/RiffFile.h"

#include <cstring>

namespace audio {

bool RiffFile::read_exact(void* buffer, int64_t size)
{
    return m_file.read(buffer, size) == size;
}

bool RiffFile::read_u16(uint32_t& value)
{
    uint8_t bytes[2];
    if (!read_exact(bytes, 2))
        return false;
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8;
    return true;
}

bool RiffFile::read_u32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!read_exact(bytes, 4))
        return false;
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
        | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

bool RiffFile::expect_id(std::string_view id)
{
    char bytes[4];
    // Only the first four characters of id are compared, so id must hold at least four.
    return read_exact(bytes, 4) && std::memcmp(bytes, id.data(), 4) == 0;
}

bool RiffFile::write_u16(uint32_t value)
{
    const uint8_t bytes[2] = { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8) };
    return m_file.write(bytes, 2) == 2;
}

bool RiffFile::write_u32(uint32_t value)
{
    const uint8_t bytes[4] = { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24) };
    return m_file.write(bytes, 4) == 4;
}

bool RiffFile::write_id(std::string_view id)
{
    return m_file.write(id.data(), 4) == 4;
}

bool RiffFile::skip(int64_t count)
{
    const int64_t here = m_file.position();
    const int64_t end = m_file.size();
    // Checking count against end - here, not here + count, keeps the sum from overflowing, and it
    // refuses any skip past the end of the file.
    if (count < 0 || here < 0 || end < 0 || count > end - here)
        return false;
    return m_file.seek(here + count);
}

bool RiffFile::find_chunk(std::string_view id, uint32_t& size)
{
    for (;;) {
        char header[8];
        if (!read_exact(header, 8))
            return false;
        // The size is the little-endian u32 in bytes 4 to 7 of the chunk header.
        size = static_cast<uint32_t>(static_cast<uint8_t>(header[4])) | static_cast<uint32_t>(static_cast<uint8_t>(header[5])) << 8
            | static_cast<uint32_t>(static_cast<uint8_t>(header[6])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(header[7])) << 24;
        if (std::memcmp(header, id.data(), 4) == 0)
            return true;
        if (!skip(size))
            return false;
        // RIFF pads odd-sized chunks to an even length, but not every writer
        // does; a chunk id never starts with a zero byte, so a zero here can
        // only be the pad.
        if (size % 2 == 1) {
            // The pad byte is read and kept only if it is zero; otherwise the position goes back
            // so that byte begins the next chunk header. After a 3-byte chunk the next header
            // starts one byte later or at once.
            const int64_t here = position();
            uint8_t pad = 1;
            if (read_exact(&pad, 1) && pad != 0)
                seek(here);
        }
    }
}

}
