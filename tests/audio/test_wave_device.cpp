// The waveform-audio stand-in with the file back end, driven by the real
// recorder and player: what a capture delivers from a WAV file, what
// playback writes, the volume as a device applies it, the synchronous sound
// playback of the beeps, and the device's refusals.
#include "audio/PlayerPCM.h"
#include "audio/RecorderPCM.h"
#include "audio/SourceFactory.h"
#include "audio/StageLink.h"
#include "platform/SoundPlayer.h"
#include "platform/WaveBackendFile.h"
#include "platform/WaveBackendNull.h"
#include "platform/WaveDeviceApi.h"
#include "tests/audio/AudioTestStages.h"
#include "tests/audio/FakeWaveApi.h"
#include "tests/audio/test_wav_fixtures.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace platform;
using test::eventually;

std::string pcm_wav(int channels, int rate, int bits, const std::string& data)
{
    return wavtest::riff(wavtest::chunk("fmt ", wavtest::pcm_fmt(channels, rate, bits)) + wavtest::chunk("data", data));
}

// The samples' bytes in host byte order, as the device and files are compared against.
std::string sample_bytes(const std::vector<int16_t>& samples)
{
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

class WaveDevice : public test::DeviceFixture {
protected:
    // A device over the file back end at full speed.
    void use_files(const std::string& in, const std::string& out)
    {
        // The override refers to the current device, so it goes before the device it points at is
        // replaced.
        m_override.reset();
        m_api = std::make_unique<WaveDeviceApi>(std::make_unique<WaveBackendFile>(in, out, true));
        m_override = std::make_unique<WaveApi::Override>(*m_api);
    }
    void TearDown() override
    {
        m_override.reset();
        m_api.reset();
        test::DeviceFixture::TearDown();
    }
    // The data chunk of a 44-byte-header WAV file.
    std::string data_of(const std::string& host_path)
    {
        const std::string all = read_file(host_path);
        // Files shorter than the 44-byte header give an empty string rather than failing.
        return all.size() < 44 ? std::string() : all.substr(44);
    }
    // Plays a device file through the player to its end.
    void play(const String& device_path, double volume = 1.0)
    {
        auto source = audio::SourceFactory::standard().make(device_path);
        ASSERT_TRUE(source);
        audio::PlayerPCM player;
        audio::connect(source->output(), player.input());
        player.set_volume(volume);
        player.play();
        ASSERT_TRUE(eventually([&] { return player.is_finished(); }));
        // Detaches the source from the player before the player goes out of scope.
        audio::connect(source->output(), nullptr);
    }

    // Destroyed in TearDown, override first, for the same reason as in use_files.
    std::unique_ptr<WaveDeviceApi> m_api;
    std::unique_ptr<WaveApi::Override> m_override;
};

TEST_F(WaveDevice, CaptureOfThreeSecondsDeliversFifteenFullBuffersEqualToTheFileThenEnds)
{
    // 132300 samples at 44100 Hz; buffers of 17640 bytes are 8820 samples or 0.2 s each, so 15 of
    // them carry all 132300 with none short.
    const auto samples = test::speech_like(3 * 44100, 44100);
    write_file(host("in.wav"), pcm_wav(1, 44100, 16, sample_bytes(samples)));
    use_files(host("in.wav"), "");
    test::ChunkCollector collector;
    audio::RecorderPCM recorder(1, 44100, 16);
    audio::connect(recorder.output(), collector.input());
    ASSERT_TRUE(recorder.is_ok());
    ASSERT_TRUE(recorder.start());
    // The end of the file ends the capture like an unplugged device.
    ASSERT_TRUE(eventually([&] { return !recorder.is_ok(); }));
    const auto chunks = collector.chunks();
    ASSERT_EQ(chunks.size(), 15u);
    for (auto& chunk : chunks)
        EXPECT_EQ(chunk.length(), 17640u);
    EXPECT_EQ(collector.all_samples(), samples);
}

TEST_F(WaveDevice, CaptureConvertsTheFileToTheFormatAsked)
{
    // 8-bit stereo in, 16-bit mono out: the mean of the two channels.
    write_file(host("in.wav"), pcm_wav(2, 8000, 8, std::string { '\x80', '\x80', '\xc0', '\x40', '\xff', '\xc0', '\x00', '\x00' }));
    use_files(host("in.wav"), "");
    test::ChunkCollector collector;
    audio::RecorderPCM recorder(1, 8000, 16);
    audio::connect(recorder.output(), collector.input());
    recorder.start();
    ASSERT_TRUE(eventually([&] { return !recorder.is_ok(); }));
    // 8-bit samples are offset by 128 and then scaled by 256: frame (0x80, 0x80) is 0; (0xc0,
    // 0x40) is +64 and −64, mean 0; (0xff, 0xc0) is 127 and 64, giving (32512 + 16384) / 2; (0x00,
    // 0x00) is −128 twice, giving −32768.
    EXPECT_EQ(collector.all_samples(), (std::vector<int16_t> { 0, 0, (127 * 256 + 64 * 256) / 2, -32768 }));
}

TEST_F(WaveDevice, CaptureDeviceThatCannotOpenSaysWhichAndWhy)
{
    struct Case {
        std::string file, contents;
        MMRESULT code;
        std::string says;
    };
    // A header claiming absurd sizes is refused by the readers, not trusted.
    const std::string absurd = "RIFF" + wavtest::u32(0xFFFFFFF0u) + "WAVE" + wavtest::chunk_claiming("fmt ", 0xFFFFFF00u, "xx");
    // An input file never set and a missing file report a bad device id; a file that exists but is
    // not a readable WAV reports no driver.
    for (const Case& c : { Case { "", "", MMSYSERR_BADDEVICEID, "TELLMARK_AUDIO_IN is not set" },
             Case { "missing.wav", "", MMSYSERR_BADDEVICEID, "missing.wav is not a file" },
             Case { "absurd.wav", absurd, MMSYSERR_NODRIVER, "absurd.wav is not a PCM, ADPCM or GSM WAV file" } }) {
        SCOPED_TRACE(c.says);
        if (!c.contents.empty())
            write_file(host(c.file), c.contents);
        use_files(c.file.empty() ? "" : host(c.file), "");
        audio::RecorderPCM recorder(1, 8000, 16);
        EXPECT_FALSE(recorder.is_ok());
        EXPECT_FALSE(recorder.start());
        const std::string said = WaveApi::current().last_open_error();
        EXPECT_NE(said.find("file audio capture: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // The plain waveInOpen call must give the same code as the recorder's failed open.
        HWAVEIN handle = 0;
        const WAVEFORMATEX format = pcm_format(1, 8000, 16);
        EXPECT_EQ(waveInOpen(&handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_THREAD), c.code);
    }
}

TEST_F(WaveDevice, PlaybackWritesTheSamplesScaledByTheVolume)
{
    const std::vector<int16_t> samples = { 0, 1000, -1000, 32767, -32768, 3, -3, 12345 };
    write_file(host("in.wav"), pcm_wav(1, 8000, 16, sample_bytes(samples)));
    struct Case {
        double volume;
        std::vector<int16_t> heard;
    };
    // Scaled as volume * 65535 / 65535, truncated towards zero.
    for (const Case& c : { Case { 1.0, samples }, Case { 0.5, { 0, 499, -499, 16383, -16383, 1, -1, 6172 } },
             Case { 0.0, { 0, 0, 0, 0, 0, 0, 0, 0 } } }) {
        SCOPED_TRACE(c.volume);
        // Removed each time, since playback would otherwise append to the file of the previous
        // volume.
        std::filesystem::remove(host("out.wav"));
        use_files("", host("out.wav"));
        play(u"\\in.wav", c.volume);
        EXPECT_EQ(data_of(host("out.wav")), sample_bytes(c.heard));
    }
}

TEST_F(WaveDevice, PlaybackAppendsToAMatchingFileAndReplacesAnyOther)
{
    write_file(host("a.wav"), pcm_wav(1, 8000, 16, sample_bytes({ 1, 2, 3 })));
    write_file(host("b.wav"), pcm_wav(1, 8000, 8, std::string { '\x80', '\xc0' }));
    write_file(host("c.wav"), pcm_wav(2, 8000, 16, sample_bytes({ 7, 8 })));
    use_files("", host("out.wav"));
    play(u"\\a.wav");
    play(u"\\b.wav"); // 8-bit is widened to 16 bits and continues the file
    // 0x80 is silence and 0xc0 is +64, widened by 256 to 0x4000; a mono 8000 Hz file continues as
    // 16-bit.
    EXPECT_EQ(data_of(host("out.wav")), sample_bytes({ 1, 2, 3, 0, 0x4000 }));
    const std::string whole = read_file(host("out.wav"));
    // 5 samples are 10 bytes, so the RIFF size is 36 + 10 and the data size at offset 40 is 10.
    EXPECT_EQ(whole.substr(4, 4), wavtest::u32(36 + 10));
    EXPECT_EQ(whole.substr(40, 4), wavtest::u32(10));
    play(u"\\c.wav"); // stereo cannot continue a mono file
    // The stereo file replaces the old file; its one frame holds the two samples.
    EXPECT_EQ(data_of(host("out.wav")), sample_bytes({ 7, 8 }));
}

TEST_F(WaveDevice, SoundFilesPlayToTheirEndBeforeReturning)
{
    const std::vector<int16_t> samples = test::speech_like(3000, 8000);
    write_file(host("beep.wav"), pcm_wav(1, 8000, 16, sample_bytes(samples)));
    use_files("", host("out.wav"));
    // play_sound returns only when every sample is in the output file, and gives false when the
    // file is missing.
    EXPECT_TRUE(platform::play_sound(u"\\beep.wav"));
    EXPECT_EQ(data_of(host("out.wav")), sample_bytes(samples));
    EXPECT_FALSE(platform::play_sound(u"\\none.wav"));
}

TEST_F(WaveDevice, TheProgramsBeepsAreShortClearTones)
{
    for (const char* name : { "Voicbeep.wav", "RecEnd.wav" }) {
        SCOPED_TRACE(name);
        const std::string data = data_of(test::source_dir() + "/resources/" + name);
        ASSERT_GT(data.size(), 0u);
        std::vector<int16_t> samples(data.size() / 2);
        std::memcpy(samples.data(), data.data(), samples.size() * 2);
        // The length is counted as 16-bit mono samples at 22050 Hz, after a 44-byte header.
        const double seconds = samples.size() / 22050.0;
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 0.6);
        int peak = 0;
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Clearly heard, far from clipping, and silent at both ends (no click).
        EXPECT_GT(peak, 6000);
        EXPECT_LT(peak, 20000);
        EXPECT_LT(std::abs(samples.front()), 300);
        EXPECT_LT(std::abs(samples.back()), 300);
    }
}

TEST_F(WaveDevice, NullDeviceCapturesSilenceOfTheFormat)
{
    // The null back end stands in for the file device for this test only; the override is reset
    // first as in use_files.
    m_override.reset();
    m_api = std::make_unique<WaveDeviceApi>(std::make_unique<WaveBackendNull>());
    m_override = std::make_unique<WaveApi::Override>(*m_api);
    struct Case {
        int32_t bits;
        uint8_t silence;
    };
    for (const Case& c : { Case { 16, 0x00 }, Case { 8, 0x80 } }) {
        SCOPED_TRACE(c.bits);
        test::ChunkCollector collector;
        audio::RecorderPCM recorder(1, 8000, c.bits);
        audio::connect(recorder.output(), collector.input());
        recorder.start();
        ASSERT_TRUE(collector.wait_for(1));
        audio::connect(recorder.output(), nullptr);
        const auto bytes = test::bytes_of(collector.chunks().front());
        // The first chunk is 1600 samples, 0.2 s at 8000 Hz: 3200 zero bytes for 16-bit, or 1600
        // bytes of 0x80, the midpoint of unsigned 8-bit samples.
        EXPECT_EQ(bytes, std::vector<uint8_t>(static_cast<size_t>(1600 * c.bits / 8), c.silence));
        // Unlike the file device, the null device never ends the capture.
        EXPECT_TRUE(recorder.is_ok());
    }
}

TEST_F(WaveDevice, DeviceRefusesBadFormatsStaleHandlesAndClosingWithBuffersQueued)
{
    WaveDeviceApi api(std::make_unique<WaveBackendNull>());
    // 3 channels and then 12 bits are refused before any handle is given out.
    WAVEFORMATEX bad = pcm_format(3, 8000, 16);
    HWAVEOUT out = 0;
    EXPECT_EQ(api.out_open(&out, WAVE_MAPPER, &bad, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    bad = pcm_format(1, 8000, 12);
    EXPECT_EQ(api.out_open(&out, WAVE_MAPPER, &bad, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);

    const WAVEFORMATEX good = pcm_format(1, 8000, 16);
    ASSERT_EQ(api.out_open(&out, WAVE_MAPPER, &good, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<uint8_t> second(16000); // one second of sound at real-time pace
    WAVEHDR header;
    header.lpData = second.data();
    header.dwBufferLength = static_cast<uint32_t>(second.size());
    // A header must be prepared before it can be written.
    EXPECT_EQ(api.out_write(out, &header, WAVEHDR_SIZE), WAVERR_UNPREPARED);
    ASSERT_EQ(api.out_prepare_header(out, &header, WAVEHDR_SIZE), MMSYSERR_NOERROR);
    ASSERT_EQ(api.out_write(out, &header, WAVEHDR_SIZE), MMSYSERR_NOERROR);
    // While the buffer is queued, neither unprepare nor close may proceed.
    EXPECT_EQ(api.out_unprepare_header(out, &header, WAVEHDR_SIZE), WAVERR_STILLPLAYING);
    EXPECT_EQ(api.out_close(out), WAVERR_STILLPLAYING);
    // Reset hands the buffer back at once, done.
    EXPECT_EQ(api.out_reset(out), MMSYSERR_NOERROR);
    EXPECT_TRUE(header_flags(header) & WHDR_DONE);
    EXPECT_EQ(api.out_unprepare_header(out, &header, WAVEHDR_SIZE), MMSYSERR_NOERROR);
    EXPECT_EQ(api.out_close(out), MMSYSERR_NOERROR);
    // Once closed, the handle is stale for every call, including another close and an input-side
    // call.
    EXPECT_EQ(api.out_write(out, &header, WAVEHDR_SIZE), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(api.out_close(out), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(api.in_start(out), MMSYSERR_INVALHANDLE);
}

}
