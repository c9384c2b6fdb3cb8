/*
 * Decodes the big-endian 32-bit word at a frame start into an Mp3FrameHeader. The sync mask
 * rejects anything that is not a header, and reserved or free-format field values are refused. The
 * remaining bit fields index the rate tables. The frame length then follows from the bit rate,
 * sample rate and padding by a formula for each layer. same_stream compares every field except the
 * bit rate and the frame length.
 */
#include "audio/mp3/Mp3FrameHeader.h"

namespace audio {

namespace {

// kbit/s by bit-rate index (1 to 14).
constexpr int32_t mpeg1_rates[3][15] = {
    { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
    { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
    { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },
};
constexpr int32_t mpeg2_rates[2][15] = {
    { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
    { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
};
// Hz by sample-rate index (0 to 2).
constexpr int32_t sample_rates[3][3] = {
    { 44100, 48000, 32000 },
    { 22050, 24000, 16000 },
    { 11025, 12000, 8000 },
};

}

std::optional<Mp3FrameHeader> Mp3FrameHeader::parse(const uint8_t* p)
{
    // Reads exactly four bytes, which the caller must have in memory.
    const uint32_t word = (uint32_t { p[0] } << 24) | (uint32_t { p[1] } << 16) | (uint32_t { p[2] } << 8) | p[3];
    if ((word & 0xFFE00000u) != 0xFFE00000u)
        return std::nullopt;
    const uint32_t version_bits = (word >> 19) & 3;
    const uint32_t layer_bits = (word >> 17) & 3;
    const uint32_t rate_index = (word >> 12) & 15;
    const uint32_t frequency_index = (word >> 10) & 3;
    // Version 01 is reserved: its frames have no tables to measure them by.
    if (version_bits == 1 || layer_bits == 0 || rate_index == 0 || rate_index == 15 || frequency_index == 3)
        return std::nullopt;

    Mp3FrameHeader header;
    // Version bits 3, 2 and 0 give MPEG-1, MPEG-2 and MPEG-2.5.
    header.version = version_bits == 3 ? Version::Mpeg1 : version_bits == 2 ? Version::Mpeg2 : Version::Mpeg25;
    // Layer bits 3, 2 and 1 give layers 1, 2 and 3.
    header.layer = 4 - static_cast<int32_t>(layer_bits);
    const bool mpeg1 = header.version == Version::Mpeg1;
    // MPEG-2 and 2.5 share one row for layer 1 and another for layers 2 and 3.
    header.bit_rate = mpeg1 ? mpeg1_rates[header.layer - 1][rate_index]
                            : mpeg2_rates[header.layer == 1 ? 0 : 1][rate_index];
    // The enum's order matches the table's rows.
    header.sample_rate = sample_rates[static_cast<int>(header.version)][frequency_index];
    header.channels = ((word >> 6) & 3) == 3 ? 1 : 2;
    const int32_t padding = static_cast<int32_t>((word >> 9) & 1);
    if (header.layer == 1) {
        // Layer 1 counts in 4-byte slots, and its padding is one slot.
        header.frame_length = (12000 * header.bit_rate / header.sample_rate + padding) * 4;
        header.samples_per_frame = 384;
    } else if (header.layer == 2 || mpeg1) {
        // 128 kbit/s at 44100 Hz gives 18432000 / 44100 = 417 bytes, or 418 with padding.
        header.frame_length = 144000 * header.bit_rate / header.sample_rate + padding;
        header.samples_per_frame = 1152;
    } else {
        // MPEG-2 and 2.5 layer 3 frames carry half the samples, so they take half the bytes at a
        // given bit rate.
        header.frame_length = 72000 * header.bit_rate / header.sample_rate + padding;
        header.samples_per_frame = 576;
    }
    return header;
}

bool Mp3FrameHeader::same_stream(const Mp3FrameHeader& other) const
{
    return version == other.version && layer == other.layer && sample_rate == other.sample_rate
        && samples_per_frame == other.samples_per_frame && channels == other.channels;
}

}
