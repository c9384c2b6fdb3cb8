// tellmark-audio capture and play through the sound device as a user runs
// them: with the file back end at full speed the live chain writes exactly
// what the offline chain writes, playback writes exactly what the decoders
// give, and a device that is missing or ends early is handled.
#include "tests/audio/AudioTestStages.h"
#include "tests/audio/test_wav_fixtures.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The in-memory WAV is a 12-byte RIFF header, a 24-byte fmt chunk (8 + 16) and an 8-byte data
// header, 44 bytes before the samples, which is the offset data_of skips.
std::string pcm_wav(int channels, int rate, const std::vector<int16_t>& samples)
{
    return wavtest::riff(wavtest::chunk("fmt ", wavtest::pcm_fmt(channels, rate, 16))
        + wavtest::chunk("data", std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2)));
}

class ToolDevice : public test::DeviceFixture {
protected:
    // The base SetUp runs first; then the file back end is chosen at full speed, and device input
    // and output are cleared so each test names its own.
    void SetUp() override
    {
        test::DeviceFixture::SetUp();
        setenv("TELLMARK_AUDIO", "file", 1);
        setenv("TELLMARK_AUDIO_FAST", "1", 1);
        unsetenv("TELLMARK_AUDIO_IN");
        unsetenv("TELLMARK_AUDIO_OUT");
    }
    // Environment changes last for the whole test process, so every variable a test may set,
    // SDL_AUDIODRIVER included, is removed before the base TearDown.
    void TearDown() override
    {
        for (const char* name : { "TELLMARK_AUDIO", "TELLMARK_AUDIO_FAST", "TELLMARK_AUDIO_IN", "TELLMARK_AUDIO_OUT", "SDL_AUDIODRIVER" })
            unsetenv(name);
        test::DeviceFixture::TearDown();
    }
    // Writes rate × seconds mono samples, truncated to whole samples (8000 × 0.2 = 1600), and
    // returns the path it wrote.
    std::string speech(const std::string& name, int rate, double seconds)
    {
        write_file(host(name), pcm_wav(1, rate, test::speech_like(static_cast<size_t>(rate * seconds), rate)));
        return host(name);
    }
    static test::CommandResult audio(const std::vector<std::string>& arguments)
    {
        return test::run_tool("tellmark-audio", arguments);
    }
    // Returns what follows a 44-byte header, the layout pcm_wav writes; a shorter file yields an
    // empty string.
    std::string data_of(const std::string& path)
    {
        const std::string all = read_file(path);
        return all.size() < 44 ? std::string() : all.substr(44);
    }
};

TEST_F(ToolDevice, CaptureWritesWhatTheOfflineChainWritesFromTheSameSound)
{
    struct Case {
        const char* format;
        int rate;
        const char* boost;
    };
    // Each format runs at its own rate and boost; the same input file feeds the live capture as
    // its device and the offline recording as its source.
    for (const Case& c : { Case { "PCM", 44100, "BoostOff" }, Case { "ADPCM", 22050, "Boost2" }, Case { "GSM", 8000, "Boost3" } }) {
        SCOPED_TRACE(c.format);
        const std::string in = speech("in.wav", c.rate, 3.0);
        setenv("TELLMARK_AUDIO_IN", in.c_str(), 1);
        // --seconds 3 matches the 3.0 s input, so the live capture takes all of it.
        auto live = audio({ "capture", host("live.wav"), "--seconds", "3", "--format", c.format, "--rate",
            std::to_string(c.rate), "--boost", c.boost });
        ASSERT_EQ(live.exit_code, 0) << live.err;
        auto offline = audio({ "record", in, host("offline.wav"), "--format", c.format, "--boost", c.boost });
        ASSERT_EQ(offline.exit_code, 0) << offline.err;
        // Both the stdout summary and every byte of the two files, headers included, must be
        // equal.
        EXPECT_EQ(live.out, offline.out);
        EXPECT_EQ(read_file(host("live.wav")), read_file(host("offline.wav")));
    }
}

TEST_F(ToolDevice, CaptureTakesExactlyTheSecondsAskedOrAllADeviceGivesBeforeEnding)
{
    const std::string in = speech("in.wav", 8000, 2.0);
    setenv("TELLMARK_AUDIO_IN", in.c_str(), 1);
    const std::string all = data_of(in);
    struct Case {
        const char* seconds;
        size_t bytes;
    };
    // At 8000 Hz mono 16-bit, a second is 16000 bytes: 0.5 s gives 8000 and 1.3 s gives 20800,
    // while 60 s asks for more than the 2 s input holds, so all 32000 bytes are expected.
    for (const Case& c : { Case { "0.5", 8000 }, Case { "1.3", 20800 }, Case { "60", 32000 } }) {
        SCOPED_TRACE(c.seconds);
        auto result = audio({ "capture", host("out.wav"), "--seconds", c.seconds, "--format", "PCM", "--rate", "8000" });
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(data_of(host("out.wav")), all.substr(0, c.bytes));
    }
}

TEST_F(ToolDevice, PlayWritesExactlyWhatTheDecodersGive)
{
    const std::string pcm = speech("in.wav", 8000, 1.0);
    ASSERT_EQ(audio({ "record", pcm, host("adpcm.wav"), "--format", "ADPCM" }).exit_code, 0);
    ASSERT_EQ(audio({ "record", pcm, host("gsm.wav"), "--format", "GSM" }).exit_code, 0);
    for (const std::string name : { "in.wav", "adpcm.wav", "gsm.wav" }) {
        SCOPED_TRACE(name);
        // Removed first, so a file left by the previous pass cannot stand in for a playback that
        // wrote nothing.
        std::filesystem::remove(host("out.wav"));
        setenv("TELLMARK_AUDIO_OUT", host("out.wav").c_str(), 1);
        auto played = audio({ "play", host(name) });
        ASSERT_EQ(played.exit_code, 0) << played.err;
        auto decoded = audio({ "decode", host(name), host("decoded.wav") });
        ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
        // Headers are skipped; only the sample bytes after the first 44 are compared.
        EXPECT_EQ(data_of(host("out.wav")), data_of(host("decoded.wav")));
    }
}

TEST_F(ToolDevice, SdlDevicePlaysAndCapturesInRealTime)
{
    // SDL's dummy driver stands for a sound card: it takes and gives sound
    // at the device's pace.
    setenv("TELLMARK_AUDIO", "", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    speech("in.wav", 22050, 0.3);
    auto played = audio({ "play", host("in.wav"), "--volume", "0.5" });
    EXPECT_EQ(played.exit_code, 0) << played.err;
    auto captured = audio({ "capture", host("out.wav"), "--seconds", "0.4", "--format", "PCM", "--rate", "22050" });
    ASSERT_EQ(captured.exit_code, 0) << captured.err;
    // Exactly 0.4 s of mono 16-bit sound at 22050 Hz: 2 × 22050 × 4 / 10 = 17640 bytes.
    EXPECT_EQ(data_of(host("out.wav")).size(), 2u * 22050 * 4 / 10);
}

TEST_F(ToolDevice, InterruptEndsCaptureAndPlaybackCleanly)
{
    // Real-time pace, so both are still running when the interrupt comes.
    unsetenv("TELLMARK_AUDIO_FAST");
    // 20 s is far longer than the 0.6 s before the interrupt, so both commands are cut short.
    const std::string in = speech("in.wav", 8000, 20.0);
    setenv("TELLMARK_AUDIO_IN", in.c_str(), 1);
    setenv("TELLMARK_AUDIO_OUT", host("heard.wav").c_str(), 1);
    const std::string tool = test::bin_dir() + "/tellmark-audio";
    // Paths are wrapped in single quotes for the shell.
    for (const std::string& command : { "capture '" + host("out.wav") + "' --seconds 20 --format GSM", "play '" + in + "'" }) {
        SCOPED_TRACE(command);
        // The shell starts the tool in the background, waits 0.6 s, sends SIGINT and, through
        // wait, exits with the tool's status, so exit 0 means the tool ended normally on the
        // interrupt.
        auto result = test::run_tool("/bin/sh", { "-c", "'" + tool + "' " + command + " & p=$!; sleep 0.6; kill -INT $p; wait $p" });
        EXPECT_EQ(result.exit_code, 0) << result.err;
    }
    // What was captured until then is a whole file; what was heard, too.
    auto info = audio({ "info", host("out.wav") });
    // info succeeding shows the capture cut short was left as a readable file.
    ASSERT_EQ(info.exit_code, 0) << info.err;
    const size_t captured = data_of(host("out.wav")).size();
    EXPECT_GT(captured, 0u);
    // The bounds are set by the 20 s length, so data below them shows each command stopped at the
    // interrupt rather than at the end.
    EXPECT_LT(captured, 20u * 1625);
    const size_t heard = data_of(host("heard.wav")).size();
    EXPECT_GT(heard, 0u);
    EXPECT_LT(heard, 20u * 16000);
}

TEST_F(ToolDevice, MissingDevicesAndFilesAreOneLineAndExitOne)
{
    struct Case {
        const char* backend;
        const char* sdl_driver;
        std::vector<std::string> arguments;
        std::string says;
    };
    speech("in.wav", 8000, 0.2);
    const Case cases[] = {
        { "", "nonesuch", { "capture", host("x.wav"), "--seconds", "1", "--format", "PCM" }, "tellmark-audio: SDL audio capture: no device (" },
        { "", "nonesuch", { "play", host("in.wav") }, "tellmark-audio: SDL audio playback: no device (" },
        { "file", "", { "capture", host("x.wav"), "--seconds", "1", "--format", "PCM" },
            "tellmark-audio: file audio capture: no device (TELLMARK_AUDIO_IN is not set)" },
        { "file", "", { "play", host("none.wav") }, "tellmark-audio: " + host("none.wav") + ": no such file" },
        { "file", "", { "play", host("in.wav") }, "tellmark-audio: file audio playback: cannot write " + device_root() },
    };
    // The output named is a folder.
    setenv("TELLMARK_AUDIO_OUT", device_root().c_str(), 1);
    // Each case sets both the back end and the SDL driver, so none inherits the previous case's
    // choice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        setenv("TELLMARK_AUDIO", c.backend, 1);
        setenv("SDL_AUDIODRIVER", c.sdl_driver, 1);
        auto result = audio(c.arguments);
        EXPECT_EQ(result.exit_code, 1);
        // rfind(c.says, 0) matches only at position 0, so the message must begin with the expected
        // text; the SDL cases give only the part before the driver's own reason.
        EXPECT_EQ(result.err.rfind(c.says, 0), 0u) << result.err;
        // stderr must contain exactly one newline.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // No failing command may leave x.wav behind.
        EXPECT_FALSE(std::filesystem::exists(host("x.wav")));
    }
}

}
