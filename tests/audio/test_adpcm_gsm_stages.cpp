// The codec stages in a chain: block set-up from the first accepted chunk,
// dropped formats, one chunk per block, and the decoders' pull sizes.
#include "audio/StageLink.h"
#include "audio/codec/DecoderADPCM.h"
#include "audio/codec/DecoderGSM.h"
#include "audio/codec/EncoderADPCM.h"
#include "audio/codec/EncoderGSM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

namespace {

using audio::AudioChunk;
using audio::AudioFormat;

// Keeps every chunk pushed into it.
class Sink : public audio::AudioStage {
public:
    void on_data(const AudioChunk& chunk) override { chunks.push_back(chunk); }
    AudioChunk get_data(int32_t) override { return {}; }
    // Total bytes across all stored chunks; used where a decoder may split its output over several
    // chunks.
    size_t bytes() const
    {
        size_t total = 0;
        for (auto& c : chunks)
            total += c.length();
        return total;
    }
    std::vector<AudioChunk> chunks;
};

// Hands out queued chunks when pulled and notes the counts asked for.
class Source : public audio::AudioStage {
public:
    void on_data(const AudioChunk&) override {}
    // Records every requested count, even when the queue is empty, so tests can check how much a
    // decoder asked for.
    AudioChunk get_data(int32_t count) override
    {
        counts.push_back(count);
        if (queue.empty())
            return {};
        AudioChunk front = queue.front();
        queue.pop_front();
        return front;
    }
    std::deque<AudioChunk> queue;
    std::vector<int32_t> counts;
};

AudioChunk tone(size_t frames, AudioFormat format, int bits = 16)
{
    format.bits_per_sample = bits;
    // frame_bytes is read after bits_per_sample is set, so 640 frames of mono 16-bit come to 1280
    // bytes.
    AudioChunk chunk(frames * static_cast<size_t>(format.frame_bytes()), format);
    if (bits == 16) {
        auto* samples = reinterpret_cast<int16_t*>(chunk.writable_bytes());
        for (size_t i = 0; i < frames * static_cast<size_t>(format.channels); ++i)
            samples[i] = static_cast<int16_t>(9000 * std::sin(0.05 * static_cast<double>(i)));
    } else {
        // Non-16-bit chunks are only filled with 0x80; the tests send them only to check that they
        // are dropped.
        chunk.fill(0x80);
    }
    return chunk;
}

AudioChunk blocks(size_t count, size_t size, AudioFormat format)
{
    AudioChunk chunk(count * size, format);
    chunk.fill(0x21);
    // A valid predictor index for every channel of every ADPCM block.
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < format.channels; ++c)
            chunk.writable_bytes()[i * size + static_cast<size_t>(c)] = 1;
    chunk.set_block_size(static_cast<int32_t>(size));
    return chunk;
}

TEST(EncoderGSM, CodesOnlyMono8000AndSetsUpOnTheFirstAcceptedChunk)
{
    audio::EncoderGSM encoder;
    Sink sink;
    audio::connect(encoder.output(), sink.input());
    encoder.on_data(tone(640, { 2, 16, 8000 }));
    encoder.on_data(tone(640, { 1, 16, 11025 }));
    encoder.on_data(tone(640, { 1, 8, 8000 }, 8));
    // Stereo, 11025 Hz and 8-bit chunks produce nothing, and none of them sets up the encoder.
    EXPECT_TRUE(sink.chunks.empty());
    encoder.on_data(tone(700, { 1, 16, 8000 }));
    // 700 samples: two blocks of 320, 60 kept for the next chunk.
    ASSERT_EQ(sink.chunks.size(), 2u);
    EXPECT_EQ(sink.chunks[0].length(), 65u);
    EXPECT_EQ(sink.chunks[0].block_size(), 65);
    encoder.on_data(tone(640, { 2, 16, 8000 }));
    EXPECT_EQ(sink.chunks.size(), 2u);
    // The 60 carried samples plus these 260 make exactly 320, a third block, so the stereo chunk
    // dropped in between left the carry untouched.
    encoder.on_data(tone(260, { 1, 16, 8000 }));
    EXPECT_EQ(sink.chunks.size(), 3u);
}

TEST(EncoderADPCM, FeedsOneChunkPerBlockWithItsFormat)
{
    struct Case {
        AudioFormat format;
        size_t frames;
        size_t blocks;
        int32_t block_size;
    };
    // At 8000 Hz mono a block holds 500 frames: 1000 frames make 2 blocks and 999 make 1, with 499
    // frames left over. At 44100 Hz stereo, 2036 frames fill each 2048-byte block.
    const Case cases[] = {
        { { 1, 16, 8000 }, 1000, 2, 256 },
        { { 1, 16, 8000 }, 999, 1, 256 },
        { { 2, 16, 44100 }, 2036 * 3, 3, 2048 },
    };
    for (const auto& c : cases) {
        audio::EncoderADPCM encoder;
        Sink sink;
        audio::connect(encoder.output(), sink.input());
        // A three-channel chunk and an 8-bit chunk come first. They must be dropped without
        // setting up the encoder, or the blocks would not follow c.format.
        encoder.on_data(tone(100, { 3, 16, 8000 }));
        encoder.on_data(tone(100, { 1, 8, 8000 }, 8));
        encoder.on_data(tone(c.frames, c.format));
        ASSERT_EQ(sink.chunks.size(), c.blocks);
        for (auto& block : sink.chunks) {
            EXPECT_EQ(block.length(), static_cast<size_t>(c.block_size));
            EXPECT_EQ(block.block_size(), c.block_size);
            EXPECT_EQ(block.format(), (AudioFormat { c.format.channels, 4, c.format.sample_rate }));
        }
    }
}

TEST(DecoderGSM, DecodesWholeBlocksOnly)
{
    const AudioFormat gsm { 1, 0, 8000 };
    // Each 65-byte block decodes to 640 bytes (320 16-bit samples). So 130 bytes give 1280, 100
    // bytes give one block's 640 with the partial 35 bytes ignored, and 64 bytes give nothing.
    for (auto [bytes, pcm] : { std::pair<size_t, size_t> { 130, 1280 }, { 100, 640 }, { 64, 0 } }) {
        audio::DecoderGSM decoder;
        Sink sink;
        audio::connect(decoder.output(), sink.input());
        AudioChunk chunk(bytes, gsm);
        chunk.fill(0);
        chunk.set_block_size(65);
        decoder.on_data(chunk);
        EXPECT_EQ(sink.bytes(), pcm) << bytes;
        if (pcm) {
            EXPECT_EQ(sink.chunks[0].format(), (AudioFormat { 1, 16, 8000 }));
        }
    }
}

TEST(DecoderGSM, AsksForBlocksAndCarriesTheRest)
{
    Source source;
    audio::DecoderGSM decoder;
    audio::connect(source.output(), decoder.input());
    source.queue.push_back(blocks(3, 65, { 1, 0, 8000 }));
    // The 3 blocks give 960 frames. This pull returns 400 of them and keeps the other 560.
    auto first = decoder.get_data(400);
    EXPECT_EQ(first.frames(), 400u);
    // Served from the carry, so the source is not needed for these 560 frames.
    auto rest = decoder.get_data(10000);
    EXPECT_EQ(rest.frames(), 560u);
    EXPECT_TRUE(decoder.get_data(10).is_empty());
    // (count + 159) / 160 blocks for 400 frames; the carry served the second pull.
    EXPECT_EQ(source.counts.front(), 3);
}

TEST(DecoderADPCM, DecodesStereoBlocksAndSilencesBadOnes)
{
    Source source;
    audio::DecoderADPCM decoder;
    audio::connect(source.output(), decoder.input());
    AudioChunk coded = blocks(2, 512, { 2, 4, 11025 });
    // Byte 513 is the right channel's predictor index in the second block.
    coded.writable_bytes()[512 + 1] = 7; // right channel of block 2: no such predictor
    source.queue.push_back(coded);
    auto pcm = decoder.get_data(5000);
    EXPECT_EQ(pcm.format(), (AudioFormat { 2, 16, 11025 }));
    // Each 512-byte stereo block gives 500 frames, and the bad second block still contributes its
    // 500 frames, all as silence.
    ASSERT_EQ(pcm.frames(), 2u * 500);
    auto* samples = reinterpret_cast<const int16_t*>(pcm.data());
    // A nonzero sample at index 20 shows the first block was really decoded, not silenced.
    EXPECT_NE(samples[2 * 10], 0);
    for (size_t i = 2 * 500; i < 2 * 1000; ++i)
        ASSERT_EQ(samples[i], 0) << i;
}

}
