// Chunks and their shared blocks: views, sharing, copy on write, frames.
#include "audio/AudioChunk.h"

#include "tests/audio/AudioTestStages.h"

#include <gtest/gtest.h>
#include <thread>

using audio::AudioChunk;
using audio::AudioFormat;

namespace {

// Each byte holds its offset modulo 256, so any view's bytes show where in the block it starts.
// The format is 16-bit mono at 8000 Hz.
AudioChunk counting_bytes(size_t length)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return AudioChunk(bytes.data(), bytes.size(), test::mono16(8000));
}

}

TEST(AudioChunk, EmptyChunkHasNoDataAndNoFormat)
{
    AudioChunk empty;
    EXPECT_TRUE(empty.is_empty());
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.frames(), 0u);
    EXPECT_TRUE(empty.format().is_empty());
    EXPECT_EQ(empty.writable_bytes(), nullptr);
    // An empty chunk has no block to write to, so fill must do nothing.
    empty.fill(7); // harmless
}

TEST(AudioChunk, SubViewKeepsBlockAliveAfterOriginalIsGone)
{
    AudioChunk view;
    {
        AudioChunk whole = counting_bytes(16);
        view = whole.sub_view(4, 6);
        // The view and the original share one block, hence two references. After the original is
        // gone only the view's reference remains.
        EXPECT_EQ(whole.block_references(), 2);
    }
    EXPECT_EQ(view.block_references(), 1);
    ASSERT_EQ(view.length(), 6u);
    EXPECT_EQ(test::bytes_of(view), (std::vector<uint8_t> { 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(view.format(), test::mono16(8000));
}

TEST(AudioChunk, SubViewIsClampedToTheView)
{
    AudioChunk whole = counting_bytes(10);
    AudioChunk inner = whole.sub_view(2, 6);
    // Offsets are relative to the view: inner covers bytes 2 to 7, so offset 4 starts at byte 6,
    // and the length is cut to the 2 bytes left.
    EXPECT_EQ(inner.sub_view(4, 100).length(), 2u);
    EXPECT_EQ(inner.sub_view(4, 100).data()[0], 6);
    // An offset past the view's end yields an empty chunk, not an error.
    EXPECT_EQ(inner.sub_view(50, 3).length(), 0u);
}

// Each case names a way of getting a second chunk on the same block, so all three must trigger
// copy on write.
struct SharingCase {
    const char* name;
    AudioChunk (*share)(const AudioChunk&);
};

class CopyOnWrite : public ::testing::TestWithParam<SharingCase> { };

TEST_P(CopyOnWrite, WritingLeavesOtherHoldersUntouched)
{
    AudioChunk original = counting_bytes(8);
    AudioChunk other = GetParam().share(original);
    const uint8_t* shared_bytes = other.data();

    // The first write finds a block with two holders, so other gets a fresh copy and original
    // keeps the old bytes.
    other.fill(0xAA);
    EXPECT_EQ(test::bytes_of(original), (std::vector<uint8_t> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_NE(other.data(), shared_bytes);
    EXPECT_EQ(original.block_references(), 1);
    EXPECT_EQ(other.block_references(), 1);
    for (uint8_t b : test::bytes_of(other))
        EXPECT_EQ(b, 0xAA);

    // Now private: writing again must not copy.
    uint8_t* own = other.writable_bytes();
    EXPECT_EQ(own, other.data());
}

INSTANTIATE_TEST_SUITE_P(Sharing, CopyOnWrite,
    ::testing::Values(SharingCase { "copy", [](const AudioChunk& c) { return AudioChunk(c); } },
        SharingCase { "assignment", [](const AudioChunk& c) { AudioChunk a; a = c; return a; } },
        SharingCase { "subview", [](const AudioChunk& c) { return c.sub_view(0, c.length()); } }),
    [](const auto& info) { return std::string(info.param.name); });

struct CopyInCase {
    size_t destination_length;
    size_t offset;
    size_t source_length;
    // The count copy_in is expected to return: only what fits between offset and the destination's
    // end.
    size_t copied;
};

class CopyIn : public ::testing::TestWithParam<CopyInCase> { };

TEST_P(CopyIn, CopiesWhatFitsAndReportsIt)
{
    const auto& c = GetParam();
    AudioChunk destination(c.destination_length);
    destination.fill(0);
    AudioChunk source = counting_bytes(c.source_length);
    // observer shares destination's block, so copy_in must write into a private copy.
    AudioChunk observer = destination; // must not see the copy
    EXPECT_EQ(destination.copy_in(c.offset, source), c.copied);
    auto bytes = test::bytes_of(destination);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool inside = i >= c.offset && i < c.offset + c.copied;
        EXPECT_EQ(bytes[i], inside ? static_cast<uint8_t>(i - c.offset) : 0) << i;
    }
    for (uint8_t b : test::bytes_of(observer))
        EXPECT_EQ(b, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyIn,
    ::testing::Values(CopyInCase { 8, 0, 4, 4 }, CopyInCase { 8, 6, 4, 2 }, CopyInCase { 8, 0, 8, 8 },
        CopyInCase { 8, 8, 4, 0 }, CopyInCase { 8, 20, 4, 0 }, CopyInCase { 8, 3, 0, 0 }));

// Source and destination lie on one block. The copy lands in whole while tail still reads its old
// bytes 4 to 7.
TEST(AudioChunk, CopyInFromAViewOnTheSameBlock)
{
    AudioChunk whole = counting_bytes(8);
    AudioChunk tail = whole.sub_view(4, 4);
    EXPECT_EQ(whole.copy_in(0, tail), 4u);
    EXPECT_EQ(test::bytes_of(whole), (std::vector<uint8_t> { 4, 5, 6, 7, 4, 5, 6, 7 }));
    EXPECT_EQ(test::bytes_of(tail), (std::vector<uint8_t> { 4, 5, 6, 7 }));
}

struct FramesCase {
    AudioFormat format;
    size_t length;
    size_t frames;
};

class Frames : public ::testing::TestWithParam<FramesCase> { };

TEST_P(Frames, FollowTheFrameSize)
{
    AudioChunk chunk(GetParam().length, GetParam().format);
    // Frames are the length divided by the bytes per frame: 17640 bytes of 16-bit stereo are 4
    // bytes a frame, giving 4410. The 4-bit mono case expects one frame per byte, and the all-zero
    // format yields 0 frames.
    EXPECT_EQ(chunk.frames(), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Formats, Frames,
    ::testing::Values(FramesCase { { 1, 16, 44100 }, 17640, 8820 }, FramesCase { { 2, 16, 44100 }, 17640, 4410 },
        FramesCase { { 1, 8, 8000 }, 1600, 1600 }, FramesCase { { 2, 24, 48000 }, 60, 10 },
        FramesCase { { 1, 4, 8000 }, 256, 256 }, FramesCase { { 0, 0, 0 }, 100, 0 }));

TEST(AudioChunk, FormatsAreEqualOnlyWhenAllThreeNumbersAre)
{
    EXPECT_EQ((AudioFormat { 1, 16, 8000 }), (AudioFormat { 1, 16, 8000 }));
    EXPECT_NE((AudioFormat { 1, 16, 8000 }), (AudioFormat { 2, 16, 8000 }));
    EXPECT_NE((AudioFormat { 1, 16, 8000 }), (AudioFormat { 1, 8, 8000 }));
    EXPECT_NE((AudioFormat { 1, 16, 8000 }), (AudioFormat { 1, 16, 8001 }));
}

TEST(AudioChunk, ThreadsSharingOneBlockEachSeeTheirOwnWrites)
{
    AudioChunk original = counting_bytes(4096);
    std::vector<std::thread> threads;
    // Flags are stored as int rather than in a vector<bool>, whose packed bits would make
    // concurrent writes from different threads touch the same storage.
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            bool good = true;
            for (int round = 0; round < 200; ++round) {
                AudioChunk mine = original.sub_view(0, original.length());
                mine.fill(static_cast<uint8_t>(t + 100));
                // 4095 % 256 is 255, the original's last byte, which no thread's fill may change.
                good = good && mine.data()[4095] == t + 100 && original.data()[4095] == 4095 % 256;
            }
            ok[t] = good;
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int good : ok)
        EXPECT_TRUE(good);
    // Every thread's view is gone by now, so original is again the block's only holder.
    EXPECT_EQ(original.block_references(), 1);
}
