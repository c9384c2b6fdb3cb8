// Capture and playback started, paused and stopped from the user-interface
// thread at random moments while the recorder, player and device threads
// run at full speed: nothing hangs, nothing is used after it is freed (run
// under ThreadSanitizer and AddressSanitizer), and the player still plays
// a whole file afterwards.
#include "audio/DurationCounter.h"
#include "audio/PlayerPCM.h"
#include "audio/RecorderPCM.h"
#include "audio/SourceFactory.h"
#include "audio/StageLink.h"
#include "platform/WaveBackendFile.h"
#include "platform/WaveDeviceApi.h"
#include "tests/audio/AudioTestStages.h"
#include "tests/audio/FakeWaveApi.h"
#include "tests/audio/test_wav_fixtures.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <random>

namespace {

using test::eventually;

class DeviceStress : public test::DeviceFixture { };

TEST_F(DeviceStress, CaptureAndPlaybackStartAndStopWhileTheWorkersRun)
{
    const auto samples = test::speech_like(16000, 8000);
    write_file(host("in.wav"), wavtest::riff(wavtest::chunk("fmt ", wavtest::pcm_fmt(1, 8000, 16))
        + wavtest::chunk("data", std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2))));
    platform::WaveDeviceApi device(std::make_unique<platform::WaveBackendFile>(host("in.wav"), host("out.wav"), true));
    platform::WaveApi::Override use(device);

    std::mt19937 random(7);
    auto pause_briefly = [&] { std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000)); };
    audio::DurationCounter counter;
    test::ChunkCollector collector;
    audio::connect(counter.output(), collector.input());
    audio::PlayerPCM player;

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        auto source = audio::SourceFactory::standard().make(u"\\in.wav");
        ASSERT_TRUE(source);
        audio::connect(source->output(), player.input());
        player.play();
        {
            audio::RecorderPCM recorder(1, 8000, 16);
            audio::connect(recorder.output(), counter.input());
            recorder.start();
            pause_briefly();
            player.set_volume((random() % 100) / 100.0);
            if (round % 3 == 0)
                recorder.pause();
            player.pause();
            pause_briefly();
            player.play();
            (void)player.level(0);
            pause_briefly();
            audio::connect(recorder.output(), nullptr);
        }
        player.stop();
        EXPECT_TRUE(player.is_finished());
        if (round % 2 == 0)
            pause_briefly();
        audio::connect(source->output(), nullptr);
    }

    // After all that the player plays a file from start to end.
    std::filesystem::remove(host("out.wav"));
    auto source = audio::SourceFactory::standard().make(u"\\in.wav");
    audio::connect(source->output(), player.input());
    player.set_volume(1.0);
    player.play();
    ASSERT_TRUE(eventually([&] { return player.is_finished(); }));
    audio::connect(source->output(), nullptr);
    const std::string out = read_file(host("out.wav"));
    ASSERT_GE(out.size(), 44u);
    EXPECT_EQ(out.substr(44), std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2));
}

}
