// What the recorder writes to the diagnostic log while it works, and the
// broken contracts of the two device stages, which end the program with a
// "Gluck" line.
#include "audio/PlayerPCM.h"
#include "audio/RecorderPCM.h"
#include "audio/StageLink.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "tests/audio/AudioTestStages.h"
#include "tests/audio/FakeWaveApi.h"
#include "tests/support/TestSupport.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace {

using test::eventually;

class DeviceLog : public test::DeviceFixture {
protected:
    // Logging is switched on through the registry before each test and off again in TearDown, so
    // each test sees only its own lines.
    void SetUp() override
    {
        test::DeviceFixture::SetUp();
        os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 1);
    }
    void TearDown() override
    {
        os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 0);
        os::get_log() << "";
        test::DeviceFixture::TearDown();
    }
    // The log as narrow text (it holds only ASCII here).
    std::string log_text()
    {
        std::ifstream in(host("Temp/test_audio.txt"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string text;
        // Skips the first two bytes and keeps every other byte after them. This reads ASCII stored
        // as two-byte little-endian units after a two-byte mark.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += bytes[i];
        return text;
    }

    test::FakeWaveApi device;
    // Declared after device, so the override is made after the fake device and undone before the
    // device is destroyed.
    platform::WaveApi::Override use { device };
};

TEST_F(DeviceLog, RecordingLogsOpenStartEveryBufferAndTheEnd)
{
    {
        test::ChunkCollector collector;
        audio::RecorderPCM recorder(1, 8000, 16);
        audio::connect(recorder.output(), collector.input());
        recorder.start();
        ASSERT_TRUE(eventually([&] { return device.in_started(); }));
        // Buffer 3 is filled first, with the last argument false, yet the expected log shows
        // buffer 0 fed before buffer 3.
        device.fill(3, std::vector<uint8_t>(64, 1), false);
        device.fill(0, std::vector<uint8_t>(64, 1));
        ASSERT_TRUE(eventually([&] { return log_text().find("buffer:3") != std::string::npos; }));
        // The collector is unlinked before it and the recorder leave scope.
        audio::connect(recorder.output(), nullptr);
    }
    // Ten add lines precede the start, and each fed buffer is followed by one more add, matching
    // the buffers handed back to the device.
    const std::string expected = "waveInOpen handle=[0-9]+\n"
                                 "MM_WIM_OPEN\n"
                                 "(recorder add [0-9]+\n){10}"
                                 "recorder good start\n"
                                 "recorder->feed_consumer buffer:0 size:64\n"
                                 "recorder add [0-9]+\n"
                                 "recorder->feed_consumer buffer:3 size:64\n"
                                 "recorder add [0-9]+\n"
                                 "recorder ~RecorderPCMImpl [0-9]+\n";
    const std::string text = log_text();
    EXPECT_TRUE(std::regex_search(text, std::regex(expected))) << text;
}

TEST_F(DeviceLog, FailedOpenAndStartAreLoggedWithTheirCodes)
{
    device.fail_in_open = platform::MMSYSERR_ALLOCATED;
    { audio::RecorderPCM failed(1, 8000, 16); }
    device.fail_in_open = platform::MMSYSERR_NOERROR;
    device.fail_in_start = platform::MMSYSERR_NODRIVER;
    {
        audio::RecorderPCM recorder(1, 8000, 16);
        recorder.start();
        // A failed start leaves the recorder paused, which is what the test waits for.
        ASSERT_TRUE(eventually([&] { return recorder.is_paused(); }));
    }
    const std::string text = log_text();
    // The log prints the failing call's result code as a plain number.
    EXPECT_NE(text.find("recorder bad open!!!!! waveInOpen=4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("recorder bad start!!!!! waveInStart=6\n"), std::string::npos) << text;
}

TEST_F(DeviceLog, PullingFromARecorderOrPushingIntoAPlayerEndsTheProgram)
{
    // Each misuse runs in a child process that must exit with code 0. The Gluck line is then read
    // back from the shared log file in the parent.
    EXPECT_EXIT(
        {
            audio::RecorderPCM recorder(1, 8000, 16);
            recorder.get_data(100);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_NE(log_text().find("Gluck: get_data unexpected - recorder is active object @ RecorderPCM::get_data\n"),
        std::string::npos);
    EXPECT_EXIT(
        {
            audio::PlayerPCM player;
            player.on_data(audio::AudioChunk(size_t { 4 }, test::mono16(8000)));
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_NE(log_text().find("Gluck: on_data unexpected - player is active object @ PlayerPCM::on_data\n"),
        std::string::npos);
}

}
