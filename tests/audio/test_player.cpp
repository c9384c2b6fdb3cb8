// PlayerPCM against a scripted output device: what reaches the device, the
// volume, levels, pause, stop, draining to the finished flag, format changes
// and the faults around opening and restarting.
#include "audio/PlayerPCM.h"
#include "audio/StageLink.h"
#include "tests/audio/AudioTestStages.h"
#include "tests/audio/FakeWaveApi.h"

#include <gtest/gtest.h>

namespace {

using test::eventually;

// The 16-bit values keep counting up across chunk boundaries, so a dropped, repeated or reordered
// byte shows in what the device played.
std::vector<audio::AudioChunk> ramp_chunks(size_t count, size_t samples, audio::AudioFormat format)
{
    std::vector<audio::AudioChunk> chunks;
    int16_t value = 0;
    for (size_t c = 0; c < count; ++c) {
        std::vector<int16_t> s(samples);
        for (auto& v : s)
            v = value++;
        chunks.push_back(test::chunk_of(s, format));
    }
    return chunks;
}

// Concatenates the chunks' bytes in order, giving what the device must have played.
std::vector<uint8_t> joined(const std::vector<audio::AudioChunk>& chunks)
{
    std::vector<uint8_t> all;
    for (auto& chunk : chunks)
        all.insert(all.end(), chunk.data(), chunk.data() + chunk.length());
    return all;
}

class Player : public ::testing::Test {
protected:
    void play(std::vector<audio::AudioChunk> chunks)
    {
        m_source = std::make_unique<test::ChunkSource>(std::move(chunks));
        audio::connect(m_source->output(), player.input());
        player.play();
    }
    // Six buffers of 200 ms at 8000 Hz mono 16-bit, and more behind them.
    void play_long() { play(ramp_chunks(40, 1600, test::mono16(8000))); }
    // Waits until the device holds six queued buffers, the queue the tests expect once playback
    // runs.
    bool six_queued() { return eventually([&] { return device.out_queued() == 6; }); }

    test::FakeWaveApi device;
    // Routes the player's wave calls to the fake. It is declared before the player, so the player
    // is built after it and destroyed before it.
    platform::WaveApi::Override use { device };
    std::unique_ptr<test::ChunkSource> m_source;
    audio::PlayerPCM player;
};

TEST_F(Player, PlaysEverySampleInOrderThenDrainsClosesAndFinishes)
{
    device.set_auto_play(true);
    // Buffers of 1600 bytes; the last one is short.
    const auto chunks = ramp_chunks(5, 700, test::mono16(4000));
    play(chunks);
    // Finished alone is not enough: the device must also have been closed exactly once.
    ASSERT_TRUE(eventually([&] { return player.is_finished() && device.calls("waveOutClose") == 1; }));
    EXPECT_EQ(device.played(), joined(chunks));
    const auto formats = device.out_formats();
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].nSamplesPerSec, 4000u);
    // Block align is one frame of 2 bytes, and bytes per second are 4000 × 2 = 8000.
    EXPECT_EQ(formats[0].nBlockAlign, 2);
    EXPECT_EQ(formats[0].nAvgBytesPerSec, 8000u);
}

TEST_F(Player, EmptySourceFinishesWithoutOpeningTheDevice)
{
    play({});
    ASSERT_TRUE(eventually([&] { return player.is_finished(); }));
    EXPECT_EQ(device.calls("waveOutOpen"), 0);
}

TEST_F(Player, FormatChangeDrainsAndReopensAtTheNewFormat)
{
    device.set_auto_play(true);
    const auto mono = ramp_chunks(2, 500, test::mono16(8000));
    const auto stereo = ramp_chunks(2, 600, audio::AudioFormat { 2, 16, 11025 });
    std::vector<audio::AudioChunk> all = mono;
    all.insert(all.end(), stereo.begin(), stereo.end());
    play(all);
    // Each format gets its own open and close, so there are two of each.
    ASSERT_TRUE(eventually([&] { return player.is_finished() && device.calls("waveOutClose") == 2; }));
    EXPECT_EQ(device.played(), joined(all));
    const auto formats = device.out_formats();
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[1].nChannels, 2);
    EXPECT_EQ(formats[1].nSamplesPerSec, 11025u);
    // The first device was closed before the second one opened.
    EXPECT_EQ(device.most_open_outputs(), 1);
}

TEST_F(Player, VolumeIsClampedAndSentToBothHalves)
{
    EXPECT_DOUBLE_EQ(player.volume(), 1.0);
    play_long();
    // Waits for playback to be under way, so each set_volume has a device to reach.
    ASSERT_TRUE(six_queued());
    struct Case {
        double asked, kept;
        uint32_t sent;
    };
    // Values outside 0..1 are clamped. The device gets the level in both 16-bit halves: 0.5 ×
    // 0xFFFF gives 0x7FFF in each.
    for (const Case& c : { Case { 1.5, 1.0, 0xFFFFFFFFu }, Case { -0.5, 0.0, 0u }, Case { 0.5, 0.5, 0x7FFF7FFFu } }) {
        SCOPED_TRACE(c.asked);
        player.set_volume(c.asked);
        EXPECT_DOUBLE_EQ(player.volume(), c.kept);
        EXPECT_EQ(device.volumes().back(), c.sent);
    }
}

TEST_F(Player, PausingTwicePausesTheDeviceOnceAndPlayResumesIt)
{
    play_long();
    ASSERT_TRUE(six_queued());
    player.pause();
    // The second pause must not reach the device again.
    player.pause();
    ASSERT_TRUE(eventually([&] { return device.calls("waveOutPause") == 1; }));
    // play after a pause resumes with waveOutRestart and adds no pause.
    player.play();
    ASSERT_TRUE(eventually([&] { return device.calls("waveOutRestart") == 1; }));
    EXPECT_EQ(device.calls("waveOutPause"), 1);
    EXPECT_FALSE(player.is_finished());
}

TEST_F(Player, LevelsArePeaksOfTheLastBufferPlayedPerChannel)
{
    struct Case {
        audio::AudioFormat format;
        std::vector<uint8_t> peaks; // at the start of the first buffer
        double left, right;
    };
    // Stereo 16-bit: left peaks at -16384, right at 8192. Mono 8-bit: 192
    // and 64 both lie 64 from the middle.
    const std::vector<int16_t> stereo = { 100, 8192, -16384, -50, 3, 7 };
    std::vector<uint8_t> stereo_bytes(stereo.size() * 2);
    std::memcpy(stereo_bytes.data(), stereo.data(), stereo_bytes.size());
    // Stereo left holds 100, -16384 and 3, so its peak is 16384/32768 = 0.5. Right holds 8192, -50
    // and 7, giving 0.25. Mono 8-bit reads 0.5 on both channels.
    for (const Case& c : { Case { { 2, 16, 8000 }, stereo_bytes, 0.5, 0.25 },
             Case { { 1, 8, 8000 }, { 128, 192, 64, 128 }, 0.5, 0.5 } }) {
        SCOPED_TRACE(c.format.channels);
        test::FakeWaveApi fresh;
        // A fresh fake and override for each case, so call and queue counts start from zero.
        platform::WaveApi::Override local(fresh);
        audio::PlayerPCM own;
        // Silence of the format after the peaks, enough for more than six buffers.
        const size_t buffer = static_cast<size_t>(c.format.frame_bytes()) * 1600;
        // Silence is 128 for unsigned 8-bit and 0 for 16-bit, so only the written peaks count.
        std::vector<uint8_t> bytes(buffer * 8, c.format.bits_per_sample == 8 ? 128 : 0);
        std::copy(c.peaks.begin(), c.peaks.end(), bytes.begin());
        test::ChunkSource source({ audio::AudioChunk(bytes.data(), bytes.size(), c.format) });
        audio::connect(source.output(), own.input());
        own.play();
        ASSERT_TRUE(eventually([&] { return fresh.out_queued() == 6; }));
        EXPECT_EQ(own.level(0), 0.0);
        // Completes only the first buffer, the one that starts with the peaks.
        ASSERT_TRUE(fresh.play_one());
        ASSERT_TRUE(eventually([&] { return own.level(0) != 0.0; }));
        EXPECT_DOUBLE_EQ(own.level(0), c.left);
        EXPECT_DOUBLE_EQ(own.level(1), c.right);
        // Channels beyond the two are read as the second.
        EXPECT_DOUBLE_EQ(own.level(5), c.right);
        own.stop();
        // The source is destroyed before the player at the end of the pass, so it is detached
        // first.
        audio::connect(source.output(), nullptr);
    }
}

TEST_F(Player, StopReturnsFinishedAtOnceAndTheDeviceGivesEverythingBack)
{
    play_long();
    ASSERT_TRUE(six_queued());
    EXPECT_FALSE(player.is_finished());
    player.stop();
    EXPECT_TRUE(player.is_finished());
    // The reset gives back every queued buffer before the close, and nothing was played.
    ASSERT_TRUE(eventually([&] { return device.calls("waveOutClose") == 1 && device.out_queued() == 0; }));
    EXPECT_EQ(device.calls("waveOutReset"), 1);
    EXPECT_TRUE(device.played().empty());
}

TEST_F(Player, FailedOpenFinishesInsteadOfWaitingForNoticesThatNeverCome)
{
    // Opening fails as if the device were taken. The player must then finish rather than wait.
    device.fail_out_open = platform::MMSYSERR_ALLOCATED;
    play_long();
    ASSERT_TRUE(eventually([&] { return player.is_finished(); }));
    EXPECT_EQ(device.calls("waveOutOpen"), 1);
}

TEST_F(Player, PlayingAgainWhileStillDrainingNeverHoldsTwoDevices)
{
    play_long();
    ASSERT_TRUE(six_queued());
    // The first device is still draining when the second play comes.
    device.set_hold_returns(true);
    player.stop();
    ASSERT_TRUE(eventually([&] { return device.calls("waveOutReset") == 1; }));
    // The old source is detached before play replaces and destroys it.
    audio::connect(m_source->output(), nullptr);
    const auto second = ramp_chunks(3, 1000, test::mono16(8000));
    play(second);
    ASSERT_TRUE(eventually([&] { return device.calls("waveOutOpen") == 2; }));
    device.set_hold_returns(false);
    device.release_returns();
    // Play the second source through to its end, buffer by buffer.
    ASSERT_TRUE(eventually([&] {
        device.play_one();
        return player.is_finished();
    }));
    EXPECT_EQ(device.played(), joined(second));
    EXPECT_EQ(device.most_open_outputs(), 1);
}

}
