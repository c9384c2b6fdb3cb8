// Small WAV files built byte by byte for the reader and writer tests, and
// the helpers to put them on the temporary device.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wavtest {

// Little-endian, low byte first; bits above 16 are dropped, e.g. 0x12345 gives the bytes 0x45,
// 0x23.
inline std::string u16(uint32_t v)
{
    return std::string { static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff) };
}

// Four bytes, little-endian, the low 16 bits first.
inline std::string u32(uint32_t v)
{
    return u16(v & 0xffff) + u16(v >> 16);
}

// A RIFF chunk: a 4-byte id, the body length and the body; no pad byte is added for an odd size.
inline std::string chunk(std::string_view id, const std::string& body)
{
    return std::string(id) + u32(static_cast<uint32_t>(body.size())) + body;
}

// A chunk header whose size field says size, followed by the given body.
inline std::string chunk_claiming(std::string_view id, uint32_t size, const std::string& body)
{
    return std::string(id) + u32(size) + body;
}

inline std::string riff(const std::string& chunks)
{
    // The size field counts "WAVE" (4 bytes) plus all chunks, not the 8 bytes of "RIFF" and the
    // size itself.
    return "RIFF" + u32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// Sixteen bytes in fmt order: tag, channels, rate, average bytes per second, block align, bits.
inline std::string fmt_body(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t average, uint32_t align, uint32_t bits)
{
    return u16(tag) + u16(channels) + u32(rate) + u32(average) + u16(align) + u16(bits);
}

inline std::string pcm_fmt(uint32_t channels, uint32_t rate, uint32_t bits)
{
    // Bytes per frame, with bits rounded up to whole bytes: 2 channels of 24 bits give 2 × 3 = 6,
    // and the average becomes rate × 6.
    const uint32_t align = channels * ((bits + 7) / 8);
    return fmt_body(1, channels, rate, rate * align, align, bits);
}

inline std::string gsm_fmt(uint32_t rate = 8000, uint32_t align = 65, uint32_t samples = 320)
{
    // Tag 49, one channel, a fixed average of 1625 and 0 bits, then an extra-size field of 2
    // covering the samples value that follows.
    return fmt_body(49, 1, rate, 1625, align, 0) + u16(2) + u16(samples);
}

inline std::string standard_pairs()
{
    const int pairs[7][2] = { { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 }, { 240, 0 }, { 460, -208 }, { 392, -232 } };
    std::string out;
    for (auto& p : pairs)
        out += u16(static_cast<uint16_t>(p[0])) + u16(static_cast<uint16_t>(p[1]));
    return out;
}

inline std::string adpcm_fmt(uint32_t channels, uint32_t rate, uint32_t align, uint32_t samples, uint32_t count,
    const std::string& pairs)
{
    // The average is align × rate / samples; the extra-size field (count + 1) × 4 covers the two
    // 16-bit fields plus count 4-byte pairs.
    return fmt_body(2, channels, rate, align * rate / samples, align, 4) + u16((count + 1) * 4) + u16(samples)
        + u16(count) + pairs;
}

inline std::string fact(uint32_t samples)
{
    // A fact chunk holding a single 32-bit sample count.
    return chunk("fact", u32(samples));
}

inline std::string bytes(size_t count, char value = 0)
{
    return std::string(count, value);
}

}
