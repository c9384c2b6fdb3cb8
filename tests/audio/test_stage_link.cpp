// Links between stages: push and pull, relinking, detaching while data flows,
// and the carry of pull filters.
#include "audio/ActiveBuffer.h"
#include "audio/BoostStage.h"
#include "audio/DurationCounter.h"
#include "audio/LevelMeter.h"
#include "audio/PullFilter.h"
#include "audio/PushFilter.h"
#include "audio/StageLink.h"
#include "audio/codec/DecoderADPCM.h"
#include "audio/codec/DecoderGSM.h"
#include "audio/codec/EncoderADPCM.h"
#include "audio/codec/EncoderGSM.h"

#include "tests/audio/AudioTestStages.h"

#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using audio::AudioChunk;
using audio::connect;

namespace {

// Adds one to every byte.
class Increment : public audio::PushFilter {
protected:
    // Copies the chunk before writing. The test expects the sender's bytes to stay unchanged, so
    // writing through the copy must not touch the original.
    AudioChunk transform(const AudioChunk& chunk) override
    {
        AudioChunk out = chunk;
        uint8_t* bytes = out.writable_bytes();
        for (size_t i = 0; i < out.length(); ++i)
            ++bytes[i];
        return out;
    }
};

// Doubles every byte of its input (a "decoder" that makes twice the frames).
class Doubler : public audio::PullFilter {
protected:
    // Writes each input byte twice and keeps the input's block size, so callers counting in blocks
    // still see the same block length.
    AudioChunk transform(const AudioChunk& chunk) override
    {
        AudioChunk out(chunk.length() * 2, chunk.format());
        uint8_t* bytes = out.writable_bytes();
        for (size_t i = 0; i < chunk.length(); ++i)
            bytes[2 * i] = bytes[2 * i + 1] = chunk.data()[i];
        out.set_block_size(chunk.block_size());
        return out;
    }
};

// 8-bit mono by default, so each byte is one frame.
AudioChunk bytes_chunk(std::vector<uint8_t> bytes, audio::AudioFormat format = { 1, 8, 8000 })
{
    return AudioChunk(bytes.data(), bytes.size(), format);
}

}

TEST(StageLink, PushRunsThroughFiltersInChainOrder)
{
    Increment first, second;
    test::ChunkCollector sink;
    connect(first.output(), second.input());
    connect(second.output(), sink.input());
    AudioChunk input = bytes_chunk({ 1, 2, 3 });
    first.on_data(input);
    ASSERT_EQ(sink.chunks().size(), 1u);
    // Each filter adds one, so 1, 2, 3 comes out as 3, 4, 5.
    EXPECT_EQ(test::bytes_of(sink.chunks()[0]), (std::vector<uint8_t> { 3, 4, 5 }));
    EXPECT_EQ(test::bytes_of(input), (std::vector<uint8_t> { 1, 2, 3 })) << "the sender's bytes changed";
}

TEST(StageLink, UnlinkedEndsDropAndYieldEmpty)
{
    Increment filter;
    filter.output().feed(bytes_chunk({ 1 })); // nobody linked: dropped
    // Pulling from an unlinked input, or through a filter whose input is unlinked, gives an empty
    // chunk.
    EXPECT_TRUE(filter.input().pull(10).is_empty());
    EXPECT_TRUE(filter.get_data(10).is_empty());
}

TEST(StageLink, PullThroughAPushFilterTransforms)
{
    test::ChunkSource source({ bytes_chunk({ 5, 6 }) });
    Increment filter;
    connect(source.output(), filter.input());
    EXPECT_EQ(test::bytes_of(filter.get_data(2)), (std::vector<uint8_t> { 6, 7 }));
    // The source held one chunk, so the second pull finds nothing.
    EXPECT_TRUE(filter.get_data(2).is_empty());
}

TEST(StageLink, ReconnectingClearsTheOldPartner)
{
    Increment source;
    test::ChunkCollector old_sink, new_sink;
    connect(source.output(), old_sink.input());
    // Linking an output to a new input unlinks the old input.
    connect(source.output(), new_sink.input());
    EXPECT_FALSE(old_sink.input().is_connected());
    EXPECT_TRUE(new_sink.input().is_connected());
    EXPECT_EQ(source.output().partner(), &new_sink.input());
    source.on_data(bytes_chunk({ 1 }));
    EXPECT_TRUE(old_sink.chunks().empty());
    EXPECT_EQ(new_sink.chunks().size(), 1u);

    // Connecting to nullptr detaches both ends, and later pushes are dropped.
    connect(source.output(), nullptr);
    EXPECT_FALSE(source.output().is_connected());
    EXPECT_FALSE(new_sink.input().is_connected());
    source.on_data(bytes_chunk({ 1 }));
    EXPECT_EQ(new_sink.chunks().size(), 1u);
}

TEST(StageLink, AnInputHasOneFeeder)
{
    Increment a, b;
    test::ChunkCollector sink;
    connect(a.output(), sink.input());
    // Linking a second output to the same input drops the first output's link.
    connect(b.output(), sink.input());
    EXPECT_FALSE(a.output().is_connected());
    a.on_data(bytes_chunk({ 1 }));
    EXPECT_TRUE(sink.chunks().empty());
    // Disconnecting from the input side clears the output side too.
    disconnect(sink.input());
    EXPECT_FALSE(b.output().is_connected());
}

TEST(StageLink, DestroyingAStageUnlinksBothNeighbours)
{
    Increment upstream;
    test::ChunkCollector sink;
    auto middle = std::make_unique<Increment>();
    connect(upstream.output(), middle->input());
    connect(middle->output(), sink.input());
    middle.reset();
    EXPECT_FALSE(upstream.output().is_connected());
    EXPECT_FALSE(sink.input().is_connected());
    upstream.on_data(bytes_chunk({ 1 })); // must not reach freed memory
}

TEST(StageLink, DetachingWaitsForThePushInFlight)
{
    Increment source;
    auto sink = std::make_unique<test::GatedCollector>();
    connect(source.output(), sink->input());
    // This push blocks inside the gated sink until open is called.
    std::thread pusher([&] { source.on_data(bytes_chunk({ 1 })); });
    sink->wait_entered();

    std::atomic<bool> detached { false };
    std::thread detacher([&] {
        connect(source.output(), nullptr);
        detached = true;
    });
    // The detacher cannot finish while the sink is still inside on_data.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(detached.load());
    // Letting the push finish lets the detacher finish as well.
    sink->open();
    detacher.join();
    pusher.join();
    EXPECT_EQ(sink->chunks().size(), 1u);
    sink.reset(); // safe now: nothing runs in it
}

struct CarryCase {
    const char* name;
    std::vector<int32_t> counts; // frames (or blocks) asked per pull
    std::vector<size_t> lengths; // bytes expected back per pull
};

class PullCarry : public ::testing::TestWithParam<CarryCase> { };

// Each upstream chunk decodes to 6 bytes. In "small", a pull of 4 keeps 2 in the carry, and the
// next pull returns only those 2 without reading on. In "large", a pull of 100 still gets one
// decoded chunk. In "single", the seventh pull starts on the second chunk.
TEST_P(PullCarry, HandsOutTheCarryInPiecesAndKeepsTheRest)
{
    // Upstream: two 3-byte chunks of 8-bit mono, doubled to 6 frames each.
    test::ChunkSource source({ bytes_chunk({ 1, 2, 3 }), bytes_chunk({ 4, 5, 6 }) });
    Doubler decoder;
    connect(source.output(), decoder.input());
    std::vector<uint8_t> all;
    for (size_t k = 0; k < GetParam().counts.size(); ++k) {
        AudioChunk got = decoder.get_data(GetParam().counts[k]);
        EXPECT_EQ(got.length(), GetParam().lengths[k]) << "pull " << k;
        auto bytes = test::bytes_of(got);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    // Only a prefix as long as what came back is compared, since "single" stops after 7 bytes.
    const std::vector<uint8_t> expected { 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6 };
    EXPECT_EQ(all, std::vector<uint8_t>(expected.begin(), expected.begin() + all.size()));
}

INSTANTIATE_TEST_SUITE_P(Counts, PullCarry,
    ::testing::Values(CarryCase { "small", { 4, 4, 4, 4, 4 }, { 4, 2, 4, 2, 0 } },
        CarryCase { "whole", { 6, 6, 6 }, { 6, 6, 0 } },
        CarryCase { "large", { 100, 100, 100 }, { 6, 6, 0 } },
        CarryCase { "single", { 1, 1, 1, 1, 1, 1, 1 }, { 1, 1, 1, 1, 1, 1, 1 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PullCarry, CountsBlocksForBlockCodedData)
{
    // 130 bytes in 65-byte blocks are two blocks upstream. Doubled, they become 260 bytes, four
    // 65-byte blocks.
    AudioChunk blocks(130, audio::AudioFormat { 1, 4, 8000 });
    blocks.fill(9);
    blocks.set_block_size(65);
    // The "decoder" doubles bytes, so a 65-byte block size now means half a
    // source block; what matters is that counts are taken in blocks.
    test::ChunkSource source({ blocks });
    Doubler decoder;
    connect(source.output(), decoder.input());
    // Counts are in blocks: 1 gives 65 bytes and 2 give 130. The last pull asks for 2, but only
    // one block is left.
    EXPECT_EQ(decoder.get_data(1).length(), 65u);
    EXPECT_EQ(decoder.get_data(2).length(), 130u);
    EXPECT_EQ(decoder.get_data(2).length(), 65u);
}

// A stage destroyed while another thread keeps pushing into it (or pulling
// through it) must detach before its own parts go: a push that arrived in
// between would run on freed members or reach a pure virtual function.
TEST(StageLink, StageDestroyedWhileFedOrPulledDetachesFirst)
{
    using Make = std::function<std::unique_ptr<audio::AudioStage>()>;
    struct Case {
        const char* name;
        Make make;
        bool pulled; // pulled through its output rather than pushed into
    };
    const Case cases[] = {
        { "boost", [] { auto b = std::make_unique<audio::BoostStage>(); b->set_factor(8); return b; }, false },
        { "level meter", [] { return std::make_unique<audio::LevelMeter>(); }, false },
        { "duration counter", [] { return std::make_unique<audio::DurationCounter>(); }, false },
        { "active buffer", [] { return std::make_unique<audio::ActiveBuffer>(); }, false },
        { "ADPCM encoder", [] { return std::make_unique<audio::EncoderADPCM>(); }, false },
        { "GSM encoder", [] { return std::make_unique<audio::EncoderGSM>(); }, false },
        { "ADPCM decoder", [] { return std::make_unique<audio::DecoderADPCM>(); }, true },
        { "GSM decoder", [] { return std::make_unique<audio::DecoderGSM>(); }, true },
    };
    // 1600 samples, 200 ms at 8000 Hz, are pushed on each call.
    const AudioChunk speech = test::chunk_of(test::speech_like(1600, 8000), test::mono16(8000));
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Thirty rounds per stage let the destruction meet the other thread at different points.
        for (int round = 0; round < 30; ++round) {
            test::ChunkCollector ends;
            auto stage = c.make();
            // Pulled stages hang from the collector's input, and pushed ones are fed from its
            // output.
            if (c.pulled)
                connect(stage->output(), ends.input());
            else
                connect(ends.output(), stage->input());
            std::atomic<int> calls { 0 };
            std::atomic<bool> stop { false };
            std::thread other([&] {
                while (!stop) {
                    if (c.pulled)
                        ends.input().pull(160);
                    else
                        ends.output().feed(speech);
                    ++calls;
                }
            });
            // Waits until traffic is flowing before the stage is destroyed.
            while (calls < 3)
                std::this_thread::yield();
            // The stage is destroyed while the other thread is mid-push or mid-pull.
            stage.reset();
            const int after = calls;
            // Three more calls after destruction must run on the unlinked end without reaching the
            // destroyed stage.
            while (calls < after + 3)
                std::this_thread::yield();
            stop = true;
            other.join();
            // Destroying the stage left the collector unlinked on both sides.
            EXPECT_FALSE(ends.input().is_connected() || ends.output().is_connected());
        }
    }
}
