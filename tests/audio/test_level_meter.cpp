// The level meter (peak of the first channel), its silent time against the
// voice-activation threshold, and voice activation cutting the chain.
#include "audio/DurationCounter.h"
#include "audio/LevelMeter.h"
#include "audio/StageLink.h"
#include "audio/VoiceActivation.h"

#include "core/Log.h"
#include "core/Registry.h"
#include "tests/audio/AudioTestStages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>

using audio::AudioChunk;
using audio::LevelMeter;

namespace {

// frames of 16-bit audio, silent but for value at the listed frames (first channel).
AudioChunk frames16(size_t frames, int32_t channels, int32_t rate, std::vector<std::pair<size_t, int16_t>> marks)
{
    // Samples are interleaved, so a mark at frame f lands at index f * channels, in the first
    // channel. The chunk's byte size is two per sample.
    std::vector<int16_t> s(frames * channels, 0);
    for (auto [frame, value] : marks)
        s[frame * channels] = value;
    return AudioChunk(s.data(), s.size() * 2, { channels, 16, rate });
}

// A new meter reports 2.0 s of silent time, exactly at the limit, and is not yet silent. As the
// SilentTime cases confirm, silence needs strictly more than the limit.
TEST(LevelMeter, StartsNotSilentAtTheLimit)
{
    LevelMeter meter;
    EXPECT_EQ(meter.silent_time(), 2.0);
    EXPECT_FALSE(meter.is_silent());
    EXPECT_EQ(meter.level(0), 0.0);
}

struct LevelCase {
    const char* name;
    AudioChunk (*make)();
    double level;
};

class Levels : public ::testing::TestWithParam<LevelCase> { };

TEST_P(Levels, PeakOfTheFirstChannel)
{
    LevelMeter meter;
    meter.on_data(GetParam().make());
    // level(1) gives the same value as level(0).
    EXPECT_DOUBLE_EQ(meter.level(0), GetParam().level);
    EXPECT_DOUBLE_EQ(meter.level(1), GetParam().level);
}

// Levels are peak magnitude over full scale: -16384 / 32768 = 0.5, and -32768 gives 1.0. In the
// stereo case the first channel holds 100 and -200, giving 200 / 32768. Eight-bit samples are
// unsigned around 128: 0 is 128 below center, giving 1.0, and 192 is 64 above, giving 0.5.
INSTANTIATE_TEST_SUITE_P(Chunks, Levels,
    ::testing::Values(LevelCase { "minus_half", [] { return frames16(100, 1, 8000, { { 10, -16384 }, { 20, 900 } }); }, 0.5 },
        LevelCase { "full_negative", [] { return frames16(100, 1, 8000, { { 99, -32768 } }); }, 1.0 },
        LevelCase { "second_channel_ignored",
            [] {
                std::vector<int16_t> s { 100, 30000, -200, -30000 };
                return AudioChunk(s.data(), s.size() * 2, { 2, 16, 8000 });
            },
            200.0 / 32768 },
        LevelCase { "eight_bit_low",
            [] {
                std::vector<uint8_t> s { 128, 130, 0, 128 };
                return AudioChunk(s.data(), s.size(), { 1, 8, 8000 });
            },
            1.0 },
        LevelCase { "eight_bit_high",
            [] {
                std::vector<uint8_t> s { 128, 192, 100 };
                return AudioChunk(s.data(), s.size(), { 1, 8, 8000 });
            },
            0.5 }),
    [](const auto& info) { return std::string(info.param.name); });

struct SilenceCase {
    const char* name;
    double threshold;
    std::vector<AudioChunk (*)()> chunks;
    double silent_time;
    bool silent;
};

class SilentTime : public ::testing::TestWithParam<SilenceCase> { };

TEST_P(SilentTime, FollowsTheLastLoudSample)
{
    LevelMeter meter;
    meter.set_threshold(GetParam().threshold);
    for (auto make : GetParam().chunks)
        meter.on_data(make());
    EXPECT_NEAR(meter.silent_time(), GetParam().silent_time, 1e-12);
    EXPECT_EQ(meter.is_silent(), GetParam().silent);
}

// 2000 frames at 8000 Hz make 0.25 s. The single mark of 100 stays well below a 0.1 threshold.
AudioChunk quiet_quarter() { return frames16(2000, 1, 8000, { { 5, 100 } }); }
// 3276 at frame 799 counts as loud and 3275 at frame 900 does not. Silence therefore runs from
// frame 800: 800 frames, or 0.1 s.
AudioChunk loud_at_799() { return frames16(1600, 1, 8000, { { 799, 3276 }, { 900, 3275 } }); }
// The loud sample is the last frame, so the silent time after this chunk is 0.
AudioChunk loud_at_end() { return frames16(2000, 1, 8000, { { 1999, -20000 } }); }

// Silent time grows by 0.25 s per quiet chunk. After a loud last frame, eight quarters reach
// exactly 2.0 and are not silent, while nine reach 2.25 and are. A fresh meter at 2.0 is silent
// after one quarter, threshold 0 keeps the time at 0, and a loud chunk resets it.
INSTANTIATE_TEST_SUITE_P(Cases, SilentTime,
    ::testing::Values(SilenceCase { "threshold_zero_never_silent", 0.0, { quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter }, 0.0, false },
        SilenceCase { "last_loud_frame_799", 0.1, { loud_at_799 }, 0.1, false },
        SilenceCase { "quiet_from_start_adds", 0.1, { quiet_quarter }, 2.25, true },
        SilenceCase { "exactly_the_limit", 0.1, { loud_at_end, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter }, 2.0, false },
        SilenceCase { "past_the_limit", 0.1, { loud_at_end, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter, quiet_quarter }, 2.25, true },
        SilenceCase { "loud_again", 0.1, { quiet_quarter, loud_at_end }, 0.0, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelMeter, ThresholdStoredAsTwoToTheTwentieth)
{
    struct Case {
        double threshold;
        uint32_t stored;
    };
    // The stored value is threshold * 2^20 with the fraction dropped: 0.1 * 1048576 = 104857.6
    // becomes 104857, so reading it back gives slightly under 0.1.
    for (auto c : { Case { 0.0, 0 }, Case { 0.1, 104857 }, Case { 0.5, 524288 }, Case { 1.0, 1048576 } })
        EXPECT_EQ(LevelMeter::stored_from_threshold(c.threshold), c.stored) << c.threshold;
    EXPECT_DOUBLE_EQ(LevelMeter::threshold_from_stored(524288), 0.5);
    EXPECT_DOUBLE_EQ(LevelMeter::threshold_from_stored(104857), 104857.0 / 1048576.0);
}

TEST(LevelMeter, PassesChunksOnUnchanged)
{
    LevelMeter meter;
    test::ChunkCollector sink;
    audio::connect(meter.output(), sink.input());
    AudioChunk chunk = frames16(10, 1, 8000, { { 3, 500 } });
    meter.on_data(chunk);
    ASSERT_EQ(sink.chunks().size(), 1u);
    EXPECT_EQ(sink.chunks()[0].data(), chunk.data());
}

class VoiceActivationTest : public test::DeviceFixture { };

TEST_F(VoiceActivationTest, CutsTheChainWhileSilentAndRestoresIt)
{
    // The Log value is set to 1 here and back to 0 at the end, around the log line checked below.
    os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 1);
    LevelMeter meter;
    audio::DurationCounter counter;
    test::ChunkCollector sink;
    audio::connect(counter.output(), sink.input());
    // The chain runs meter, then counter, then sink. Voice activation watches the meter and cuts
    // the counter's input.
    audio::connect(meter.output(), counter.input());
    meter.set_threshold(0.1);
    audio::VoiceActivation activation(meter, counter);

    meter.on_data(loud_at_end());
    EXPECT_TRUE(activation.check());
    // Nine quiet quarters bring silent time to 2.25 s, past the 2.0 limit, so check reports
    // silence and disconnects the counter.
    for (int i = 0; i < 9; ++i)
        meter.on_data(quiet_quarter());
    EXPECT_FALSE(activation.check());
    EXPECT_FALSE(counter.input().is_connected());
    const double counted = counter.seconds();
    meter.on_data(quiet_quarter());
    EXPECT_EQ(counter.seconds(), counted) << "audio counted while cut off";

    // This loud chunk arrives while the counter is disconnected, so it isn't counted. check then
    // reconnects, and only the next quarter adds 0.25 s.
    meter.on_data(loud_at_end());
    EXPECT_TRUE(activation.check());
    EXPECT_TRUE(counter.input().is_connected());
    meter.on_data(quiet_quarter());
    EXPECT_DOUBLE_EQ(counter.seconds(), counted + 0.25);

    os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 0);
    os::get_log() << "";
    std::ifstream in(host("Temp/test_audio.txt"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string narrow;
    // Keeps bytes 2, 4, 6 and onward, which turns ASCII stored as little-endian UTF-16 after a
    // two-byte mark into plain text.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        narrow += bytes[i];
    EXPECT_NE(narrow.find("record_levels silence\n"), std::string::npos) << narrow;
}

}
