// The conversion a capture device applies between the file it reads and the
// format it was opened at.
#include "platform/PcmConverter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::PcmConverter;
using platform::PcmShape;

// Copies the samples byte for byte in host order; on a little-endian host {0x1234} becomes {0x34,
// 0x12}, which the 24-bit row relies on.
std::vector<uint8_t> bytes16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out(samples.size() * 2);
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
}

TEST(PcmConverter, ConvertsChannelsSampleSizesAndRates)
{
    // from and to give channels, bits per sample and rate, in that order; in is the raw input and
    // out the exact bytes expected.
    struct Case {
        const char* what;
        PcmShape from, to;
        std::vector<uint8_t> in, out;
    };
    // Worked numbers. Five bytes of 16-bit mono hold two whole frames, so the odd fifth byte is
    // dropped. Unsigned 8-bit 0x80 is silence: 0xFF gives (255 - 128) * 256 = 127 * 256, and 0x00
    // gives -128 * 256 = -32768. The stereo mean of 100 and 300 is 200. The 24-bit bytes 0x11 0x34
    // 0x12 are 0x123411, whose top 16 bits are 0x1234. When the rate doubles, 0, 100, 200 gives 0,
    // 50, 100, 150, with nothing yet after 200.
    const Case cases[] = {
        { "same format passes whole frames untouched", { 1, 16, 8000 }, { 1, 16, 8000 },
            { 1, 2, 3, 4, 5 }, { 1, 2, 3, 4 } },
        { "8-bit centred and widened", { 1, 8, 8000 }, { 1, 16, 8000 }, { 0x80, 0xFF, 0x00 },
            bytes16({ 0, 127 * 256, -32768 }) },
        { "stereo to mono is the mean", { 2, 16, 8000 }, { 1, 16, 8000 }, bytes16({ 100, 300, -32768, -32768 }),
            bytes16({ 200, -32768 }) },
        { "mono to stereo copies", { 1, 16, 8000 }, { 2, 16, 8000 }, bytes16({ 5, -7 }), bytes16({ 5, 5, -7, -7 }) },
        { "16 to 8 bits keeps the high byte", { 1, 16, 8000 }, { 1, 8, 8000 }, bytes16({ 0, 32767, -32768 }),
            { 0x80, 0xFF, 0x00 } },
        { "24-bit keeps its top 16 bits", { 1, 24, 8000 }, { 1, 16, 8000 }, { 0x11, 0x34, 0x12 }, bytes16({ 0x1234 }) },
        { "doubling the rate puts midpoints between samples", { 1, 16, 4000 }, { 1, 16, 8000 },
            bytes16({ 0, 100, 200 }), bytes16({ 0, 50, 100, 150 }) },
        { "halving the rate keeps every other sample", { 1, 16, 8000 }, { 1, 16, 4000 },
            bytes16({ 0, 10, 20, 30, 40 }), bytes16({ 0, 20 }) },
    };
    for (const Case& c : cases) {
        // Makes a failing EXPECT name the case it belongs to.
        SCOPED_TRACE(c.what);
        // A fresh converter for each case, so no resampling state leaks from one case into the
        // next.
        PcmConverter converter(c.from, c.to);
        std::vector<uint8_t> out;
        converter.convert(c.in.data(), c.in.size(), out);
        EXPECT_EQ(out, c.out);
    }
}

TEST(PcmConverter, ResamplingCarriesOnAcrossPieces)
{
    const std::vector<uint8_t> all = bytes16({ 0, 100, 200, 300, 400, 500 });
    PcmConverter whole({ 1, 16, 4000 }, { 1, 16, 8000 });
    std::vector<uint8_t> expected;
    whole.convert(all.data(), all.size(), expected);
    PcmConverter pieces({ 1, 16, 4000 }, { 1, 16, 8000 });
    std::vector<uint8_t> out;
    // Six bytes are three samples. Splitting the stream there must give the same bytes as one
    // call, so the converter has to carry its resampling state across calls.
    pieces.convert(all.data(), 6, out);
    pieces.convert(all.data() + 6, all.size() - 6, out);
    EXPECT_EQ(out, expected);
}

TEST(PcmConverter, EmptyFormatsGiveNothing)
{
    const std::vector<uint8_t> in(8, 1);
    // A zero channel count or a zero rate, on either side, turns the 8 input bytes into no output
    // at all.
    for (const auto& [from, to] : { std::pair { PcmShape { 0, 16, 8000 }, PcmShape { 1, 16, 8000 } },
             std::pair { PcmShape { 1, 16, 0 }, PcmShape { 1, 16, 8000 } }, std::pair { PcmShape { 1, 16, 8000 }, PcmShape { 1, 16, 0 } } }) {
        PcmConverter converter(from, to);
        std::vector<uint8_t> out;
        converter.convert(in.data(), in.size(), out);
        EXPECT_TRUE(out.empty());
    }
}

}
