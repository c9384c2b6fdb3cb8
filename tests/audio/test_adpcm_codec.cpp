// MS ADPCM block coding: geometry, the exact bytes of small hand-worked
// blocks, predictor choice and the decoder's handling of broken blocks.
#include "audio/codec/AdpcmBlockCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using audio::AdpcmBlockCodec;

namespace {

struct Geometry {
    uint32_t rate;
    int channels;
    int block_size;
    int samples_per_block;
};

TEST(AdpcmBlockCodec, BlockGeometryFollowsRateAndChannels)
{
    const Geometry cases[] = {
        { 8000, 1, 256, 500 },
        { 8000, 2, 512, 500 },
        { 22049, 1, 256, 500 },
        { 22050, 1, 512, 1012 },
        { 44100, 1, 1024, 2036 },
        { 44100, 2, 2048, 2036 },
        { 95999, 2, 2048, 2036 },
        { 96000, 1, 2048, 4084 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz x" << c.channels);
        EXPECT_EQ(AdpcmBlockCodec::block_size(c.rate, c.channels), c.block_size);
        EXPECT_EQ(AdpcmBlockCodec::samples_per_block(c.block_size, c.channels), c.samples_per_block);
    }
    // 8000 Hz mono: 7 header bytes and 249 bytes of codes.
    EXPECT_EQ((500 - 2) / 2, 249);
    EXPECT_EQ(AdpcmBlockCodec::samples_per_block(6, 1), 0);
    EXPECT_EQ(AdpcmBlockCodec::samples_per_block(13, 2), 0);
}

// Worked by hand: of the seven predictors, index 5 (460, -208) keeps the
// largest error smallest (13; index 1 reaches 36, index 6 35). Its codes are
// 121 / 16 = 7 and -241 / 38 = -6 (truncated toward zero, not -7), and the
// delta grows from 16 to 16 * 614 >> 8 = 38 after the first code.
const std::vector<int16_t> worked_samples { 0, 100, 300, 200 };
const std::vector<uint8_t> worked_mono { 0x05, 0x10, 0x00, 0x64, 0x00, 0x00, 0x00, 0x7A };

TEST(AdpcmBlockCodec, EncodesWorkedMonoBlockExactly)
{
    std::vector<uint8_t> block(8);
    AdpcmBlockCodec::encode_block(worked_samples.data(), 1, 8, block.data());
    EXPECT_EQ(block, worked_mono);
}

TEST(AdpcmBlockCodec, EncodesStereoWithOnePredictorPerChannelAndFrameBytes)
{
    // Left as the worked block, right silent (predictor 0, all codes 0).
    std::vector<int16_t> frames;
    for (int16_t s : worked_samples) {
        frames.push_back(s);
        frames.push_back(0);
    }
    std::vector<uint8_t> block(16);
    AdpcmBlockCodec::encode_block(frames.data(), 2, 16, block.data());
    const std::vector<uint8_t> expected { 0x05, 0x00, 0x10, 0x00, 0x10, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x70, 0xA0 };
    EXPECT_EQ(block, expected);
}

TEST(AdpcmBlockCodec, DecodesWorkedBlockToTheEncodersReconstruction)
{
    std::vector<int16_t> out(4);
    ASSERT_TRUE(AdpcmBlockCodec::decode_block(worked_mono.data(), 1, 8, out.data()));
    EXPECT_EQ(out, (std::vector<int16_t> { 0, 100, 291, 213 }));
}

TEST(AdpcmBlockCodec, ConstantBlockUsesPredictorZero)
{
    for (int channels : { 1, 2 }) {
        const int size = AdpcmBlockCodec::block_size(8000, channels);
        const int frames = AdpcmBlockCodec::samples_per_block(size, channels);
        std::vector<int16_t> samples(static_cast<size_t>(frames * channels), 1234);
        std::vector<uint8_t> block(static_cast<size_t>(size));
        AdpcmBlockCodec::encode_block(samples.data(), channels, size, block.data());
        for (int c = 0; c < channels; ++c)
            EXPECT_EQ(block[static_cast<size_t>(c)], 0) << channels << " channels";
        std::vector<int16_t> decoded(samples.size());
        ASSERT_TRUE(AdpcmBlockCodec::decode_block(block.data(), channels, size, decoded.data()));
        EXPECT_EQ(decoded, samples);
    }
}

TEST(AdpcmBlockCodec, RoundTripStaysCloseOnASweep)
{
    const int size = AdpcmBlockCodec::block_size(16000, 2);
    const int frames = AdpcmBlockCodec::samples_per_block(size, 2);
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        const double t = i / 16000.0;
        samples.push_back(static_cast<int16_t>(12000 * std::sin(2 * M_PI * (200 + 3000 * t) * t)));
        samples.push_back(static_cast<int16_t>(-8000 * std::sin(2 * M_PI * 440 * t)));
    }
    std::vector<uint8_t> block(static_cast<size_t>(size));
    AdpcmBlockCodec::encode_block(samples.data(), 2, size, block.data());
    std::vector<int16_t> decoded(samples.size());
    ASSERT_TRUE(AdpcmBlockCodec::decode_block(block.data(), 2, size, decoded.data()));
    double signal = 0, noise = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        signal += double(samples[i]) * samples[i];
        noise += double(samples[i] - decoded[i]) * (samples[i] - decoded[i]);
    }
    // A broken nibble order or channel mix-up gives noise as loud as the signal.
    EXPECT_LT(noise, signal / 100);
}

TEST(AdpcmBlockCodec, BadPredictorIndexDecodesToSilence)
{
    struct Case {
        int channels;
        std::vector<uint8_t> header_indexes;
    };
    const Case cases[] = { { 1, { 7 } }, { 2, { 0, 9 } }, { 2, { 255, 0 } } };
    for (const auto& c : cases) {
        std::vector<uint8_t> block(static_cast<size_t>(16 * c.channels), 0x35);
        for (size_t i = 0; i < c.header_indexes.size(); ++i)
            block[i] = c.header_indexes[i];
        const int frames = AdpcmBlockCodec::samples_per_block(static_cast<int>(block.size()), c.channels);
        std::vector<int16_t> out(static_cast<size_t>(frames * c.channels), 77);
        EXPECT_FALSE(AdpcmBlockCodec::decode_block(block.data(), c.channels, static_cast<int>(block.size()), out.data()));
        EXPECT_EQ(out, std::vector<int16_t>(out.size(), 0));
    }
}

TEST(AdpcmBlockCodec, CraftedGrowingDeltaStaysInRange)
{
    // Every code 8 multiplies delta by 3: without a bound it overflows after
    // a few dozen samples. The decoder must keep clamping, not wrap.
    std::vector<uint8_t> block(256, 0x88);
    block[0] = 1;
    block[1] = 0xff;
    block[2] = 0x7f;
    std::vector<int16_t> out(500);
    ASSERT_TRUE(AdpcmBlockCodec::decode_block(block.data(), 1, 256, out.data()));
    // The seeds are -30584 and every code is -8: the output pins at the floor.
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out.back(), -32768);
}

}
