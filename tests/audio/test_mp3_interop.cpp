// Our MP3, Ogg Vorbis and Musepack playback against independent decoders on
// files their own encoders made (whole files and after a seek), and our MP3
// recordings as those tools see them. Speech comes from espeak-ng; sox resamples it.
#include "audio/AudioStage.h"
#include "audio/SourceFactory.h"
#include "audio/StageLink.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Returns the whole file as a string; a file that cannot be opened gives an empty one.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs external tools on speech files made once for the whole suite; every test is skipped when
// any tool is missing.
class Mp3Interop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // command -v exits non-zero for a missing tool; returning then leaves s_dir null, which
        // SetUp turns into a skip.
        for (const char* tool : { "espeak-ng", "sox", "lame", "mpg123", "ffprobe", "oggenc", "oggdec", "mpcenc", "mpcdec" })
            if (std::system((std::string("command -v ") + tool + " > /dev/null").c_str()) != 0)
                return;
        s_dir = new test::TempDir;
        shell("espeak-ng -w '" + at("speech.wav") + "' 'A voice note for the decoder tests. It has some words, a pause, and a few more words.'");
        // Mono 16-bit copies at 44100, 22050 and 8000 Hz, named s plus the rate, cover the MPEG-1,
        // MPEG-2 and MPEG-2.5 rates used below.
        for (const char* rate : { "44100", "22050", "8000" })
            shell("sox '" + at("speech.wav") + "' -r " + rate + " -c 1 -b 16 '" + at(std::string("s") + rate + ".wav") + "'");
        // remix 1 1v0.3 puts the voice on the first channel and at 0.3 volume on the second, so
        // the two channels differ.
        shell("sox '" + at("speech.wav") + "' -r 44100 -c 2 -b 16 '" + at("stereo.wav") + "' remix 1 1v0.3");
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        if (!s_dir)
            GTEST_SKIP() << "espeak-ng, sox, lame, mpg123, ffprobe and the Vorbis and Musepack tools are needed";
    }

    static std::string at(const std::string& name) { return s_dir->path() + "/" + name; }
    // Captures stdout and stderr in shell.txt; a non-zero status is recorded as a failure showing
    // the output, which is also returned for parsing, e.g. ffprobe's lines.
    static std::string shell(const std::string& command)
    {
        const std::string out = s_dir->path() + "/shell.txt";
        const int status = std::system((command + " > '" + out + "' 2>&1").c_str());
        EXPECT_EQ(status, 0) << command << "\n" << slurp(out);
        return slurp(out);
    }
    static test::CommandResult audio(const std::vector<std::string>& arguments)
    {
        // Runs the program's own command-line tool with the given arguments.
        return test::run_tool("tellmark-audio", arguments);
    }
    // 16-bit samples of a WAV file as sox reads them.
    static std::vector<int16_t> samples(const std::string& wav)
    {
        const std::string raw = wav + ".raw";
        shell("sox '" + wav + "' -t raw -e signed -b 16 '" + raw + "'");
        const std::string bytes = slurp(raw);
        // Bytes / 2 samples; an odd trailing byte is dropped.
        std::vector<int16_t> result(bytes.size() / 2);
        std::memcpy(result.data(), bytes.data(), result.size() * 2);
        return result;
    }
    // Signal-to-noise ratio of ours against the reference after the best
    // alignment within max_shift samples (decoders differ in the silence
    // they put first), and the length difference in samples.
    static double snr_db(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, int max_shift)
    {
        // Starts far below any real ratio, so when no shift leaves an overlap the result fails
        // every threshold.
        double best = -1e9;
        for (int shift = -max_shift; shift <= max_shift; ++shift) {
            double signal = 0, noise = 0;
            // A positive shift skips ours' first samples and a negative one the reference's; shift
            // 3 compares ours[3 + i] with reference[i].
            const size_t a0 = shift > 0 ? static_cast<size_t>(shift) : 0;
            const size_t b0 = shift < 0 ? static_cast<size_t>(-shift) : 0;
            if (a0 >= ours.size() || b0 >= reference.size())
                continue;
            const size_t n = std::min(ours.size() - a0, reference.size() - b0);
            for (size_t i = 0; i < n; ++i) {
                const double r = reference[b0 + i];
                const double d = ours[a0 + i] - r;
                signal += r * r;
                noise += d * d;
            }
            // Noise is floored at 1, so identical audio gives a finite 10 × log10(signal); 40 dB
            // means the difference holds a ten-thousandth of the reference's energy. A silent
            // overlap is skipped.
            if (signal > 0)
                best = std::max(best, 10 * std::log10(signal / std::max(noise, 1.0)));
        }
        return best;
    }
    static void expect_same_audio(const std::string& ours_wav, const std::string& reference_wav, int channels, int frame, const std::string& what)
    {
        auto ours = samples(ours_wav);
        auto reference = samples(reference_wav);
        ASSERT_FALSE(reference.empty()) << what;
        // Samples are interleaved, so the shift window is two frames times the channels: 2 × 1152
        // × 2 = 4608 for MPEG-1 stereo.
        EXPECT_GE(snr_db(ours, reference, 2 * frame * channels), 40.0) << what;
        // Lengths may differ by one frame per channel at most, e.g. 576 samples for MPEG-2 mono.
        EXPECT_LE(std::abs(static_cast<long>(ours.size()) - static_cast<long>(reference.size())), frame * channels) << what;
    }

    static test::TempDir* s_dir;
};

test::TempDir* Mp3Interop::s_dir = nullptr;

TEST_F(Mp3Interop, DecodingAgreesWithMpg123OnLameFilesOfEveryVersion)
{
    struct Case {
        const char* input;
        const char* options;
        int channels, frame;
    } cases[] = {
        { "s44100.wav", "-b 64 -m m", 1, 1152 },   // MPEG-1
        { "stereo.wav", "-b 160", 2, 1152 },        // MPEG-1 stereo
        { "s22050.wav", "-b 32 -m m", 1, 576 },    // MPEG-2
        { "s8000.wav", "-b 16 -m m", 1, 576 },     // MPEG-2.5
        { "s44100.wav", "-V 4 -m m", 1, 1152 },    // variable bit rate
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.input) + " " + c.options;
        // Every case overwrites the same l.mp3, ref.wav and ours.wav.
        shell("lame --quiet " + std::string(c.options) + " '" + at(c.input) + "' '" + at("l.mp3") + "'");
        // --no-gapless keeps the encoder's delay and padding in the reference, so its length runs
        // in whole frames.
        shell("mpg123 -q --no-gapless -w '" + at("ref.wav") + "' '" + at("l.mp3") + "'");
        auto result = audio({ "decode", at("l.mp3"), at("ours.wav") });
        ASSERT_EQ(result.exit_code, 0) << what << result.err;
        expect_same_audio(at("ours.wav"), at("ref.wav"), c.channels, c.frame, what);
    }
}

TEST_F(Mp3Interop, DecodingAgreesWithOggdecAndMpcdec)
{
    shell("oggenc -Q -q 3 -o '" + at("v.ogg") + "' '" + at("stereo.wav") + "'");
    shell("oggdec -Q -o '" + at("v.ref.wav") + "' '" + at("v.ogg") + "'");
    shell("mpcenc --silent --overwrite --standard '" + at("stereo.wav") + "' '" + at("sv8.mpc") + "'");
    shell("mpcdec '" + at("sv8.mpc") + "' '" + at("sv8.mpc.ref.wav") + "'");
    struct Case {
        std::string file, reference, format;
        int channels, frame;
    } cases[] = {
        { at("v.ogg"), at("v.ref.wav"), "Vorbis", 2, 1024 },
        { at("sv8.mpc"), at("sv8.mpc.ref.wav"), "MPC", 2, 1152 },
    };
    for (const auto& c : cases) {
        auto info = audio({ "info", c.file });
        ASSERT_EQ(info.exit_code, 0) << c.file << info.err;
        // Format, channel count, rate and bits must appear as consecutive lines in exactly this
        // order.
        EXPECT_NE(info.out.find("format: " + c.format + "\nchannels: 2\nsample rate: 44100\nbits: 16\n"), std::string::npos) << info.out;
        auto result = audio({ "decode", c.file, at("ours.wav") });
        ASSERT_EQ(result.exit_code, 0) << c.file << result.err;
        expect_same_audio(at("ours.wav"), c.reference, c.channels, c.frame, c.file);
    }
}

TEST_F(Mp3Interop, RecordingsPlayInMpg123AndShowTheirFormatInFfprobe)
{
    struct Case {
        std::vector<std::string> options;
        const char* rate;
        const char* channels;
        const char* bit_rate;
    } cases[] = {
        { { "--format", "Mp3Low" }, "22050", "1", "32000" },
        { { "--format", "Mp3Middle" }, "44100", "1", "64000" },
        { { "--format", "Mp3High" }, "44100", "1", "96000" },
        { { "--format", "mp3", "--bitrate", "128" }, "44100", "2", "128000" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = { "record", at("stereo.wav"), at("rec.mp3") };
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        auto result = audio(arguments);
        // options[1] is the format value, used to name the failing case.
        ASSERT_EQ(result.exit_code, 0) << c.options[1] << result.err;
        shell("mpg123 -q -w '" + at("rec.wav") + "' '" + at("rec.mp3") + "'");
        // More than 100000 samples shows mpg123 decoded real audio from the recording.
        EXPECT_GT(samples(at("rec.wav")).size(), 100000u);
        // ffprobe prints one key=value line per entry in stream order, which the exact comparison
        // below depends on.
        const std::string probe = shell("ffprobe -v error -show_entries stream=sample_rate,channels,bit_rate -of default=nw=1 '" + at("rec.mp3") + "'");
        // Mp3Low turns the stereo input into 22050 Hz mono at 32 kbit/s, while --format mp3 with
        // --bitrate 128 keeps its stereo and 44100 Hz.
        EXPECT_EQ(probe, std::string("sample_rate=") + c.rate + "\nchannels=" + c.channels + "\nbit_rate=" + c.bit_rate + "\n") << c.options[1];
    }

    // A non-ASCII title must come through the tag unchanged; artist and genre are fixed values the
    // recorder writes.
    auto titled = audio({ "record", at("s44100.wav"), at("titled.mp3"), "--format", "Mp3Middle", "--title", "Réunion" });
    ASSERT_EQ(titled.exit_code, 0) << titled.err;
    const std::string tags = shell("ffprobe -v error -show_entries format_tags=title,artist,album,genre -of default=nw=1 '" + at("titled.mp3") + "'");
    EXPECT_NE(tags.find("TAG:title=Réunion"), std::string::npos) << tags;
    EXPECT_NE(tags.find("TAG:artist=Record"), std::string::npos) << tags;
    EXPECT_NE(tags.find("TAG:genre=Tellmark"), std::string::npos) << tags;
    shell("mpg123 -q -w '" + at("titled.wav") + "' '" + at("titled.mp3") + "'");
    EXPECT_GT(samples(at("titled.wav")).size(), 100000u);
}

TEST_F(Mp3Interop, InfoDurationOfConstantBitRateFilesIsWithinHalfAPercentOfFfprobes)
{
    for (const char* options : { "-b 64 -m m", "-b 32 -m m --resample 22.05", "-b 128" }) {
        // -t tells lame to write no info frame, so both durations come from bit rate and size; the
        // options cover 64 kbit/s mono, 32 kbit/s mono at 22050 Hz and 128 kbit/s stereo.
        shell("lame --quiet -t " + std::string(options) + " '" + at("stereo.wav") + "' '" + at("c.mp3") + "'");
        auto info = audio({ "info", at("c.mp3") });
        ASSERT_EQ(info.exit_code, 0) << info.err;
        const auto at_duration = info.out.find("duration: ");
        ASSERT_NE(at_duration, std::string::npos) << info.out;
        // 10 is the length of "duration: ", so atof reads the number that follows it.
        const double ours = std::atof(info.out.c_str() + at_duration + 10);
        const double theirs = std::atof(shell("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 '" + at("c.mp3") + "'").c_str());
        // Half a percent of ffprobe's value, e.g. 0.05 s on a 10-second file.
        EXPECT_NEAR(ours, theirs, theirs * 0.005) << options;
    }
}

TEST_F(Mp3Interop, BrokenFilesGiveAShortDecodeOrOneClearLine)
{
    shell("lame --quiet -b 64 -m m '" + at("s44100.wav") + "' '" + at("whole.mp3") + "'");
    shell("oggenc -Q -o '" + at("whole.ogg") + "' '" + at("s44100.wav") + "'");
    shell("mpcenc --silent --overwrite '" + at("stereo.wav") + "' '" + at("whole.mpc") + "'");
    for (const char* name : { "whole.mp3", "whole.ogg", "whole.mpc" }) {
        const std::string whole = slurp(at(name));
        // Each half file keeps the first half of the bytes, cutting the stream mid-frame.
        std::ofstream(at(std::string("half-") + name), std::ios::binary).write(whole.data(), static_cast<std::streamsize>(whole.size() / 2));
    }
    std::ofstream(at("zeros.mp3"), std::ios::binary) << std::string(200000, '\0');
    struct Case {
        const char* name;
        bool readable;
    } cases[] = {
        { "half-whole.mp3", true },
        { "half-whole.ogg", true },
        { "half-whole.mpc", true },
        { "zeros.mp3", false },
    };
    for (const auto& c : cases) {
        auto result = audio({ "decode", at(c.name), at("out.wav") });
        if (c.readable) {
            EXPECT_EQ(result.exit_code, 0) << c.name << result.err;
            // substr(5) drops the half- prefix to name the whole file, decoded for comparison.
            const std::string whole_name = std::string(c.name).substr(5);
            audio({ "decode", at(whole_name), at("whole-out.wav") });
            const auto got = samples(at("out.wav")).size();
            const auto whole = samples(at("whole-out.wav")).size();
            // A broken file must yield more than a quarter but fewer than all of the whole file's
            // samples.
            EXPECT_GT(got, whole / 4) << c.name;
            EXPECT_LT(got, whole) << c.name;
        } else {
            EXPECT_EQ(result.exit_code, 1) << c.name;
            // Exit 1 and exactly one newline: the refusal is a single line of error output.
            EXPECT_NE(result.err.find("not a file this tool can read"), std::string::npos) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
    }
}

}

namespace {

TEST_F(Mp3Interop, RecordRefusesMismatchedMp3OptionsAndWritesNothing)
{
    // Each row pairs options with text the error must contain; the last row shows format names are
    // matched case-sensitively.
    struct Case {
        std::vector<std::string> options;
        const char* says;
    } cases[] = {
        { { "--format", "mp3" }, "needs --bitrate" },
        { { "--format", "mp3", "--bitrate", "999" }, "from 8 to 320" },
        { { "--format", "mp3", "--bitrate", "64k" }, "from 8 to 320" },
        { { "--format", "Mp3Middle", "--bitrate", "64" }, "--format mp3 only" },
        { { "--format", "PCM", "--title", "x" }, "MP3 formats only" },
        { { "--format", "MP3Middle" }, "unknown format" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = { "record", at("s8000.wav"), at("never.mp3") };
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        auto result = audio(arguments);
        // Option errors exit with 2 and the matching message.
        EXPECT_EQ(result.exit_code, 2) << c.says;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // Nothing is created when the options are refused.
        EXPECT_FALSE(std::filesystem::exists(at("never.mp3"))) << c.says;
    }
}

}

namespace {

// Stands where the player stands.
struct Tap : audio::AudioStage {
    // Does nothing itself; pulling from its input draws data through the connected source.
    void on_data(const audio::AudioChunk&) override {}
    audio::AudioChunk get_data(int32_t) override { return {}; }
};

class SeekInterop : public test::DeviceFixture {
protected:
    // Runs the base SetUp first, so the fixture is set up even when the test is then skipped.
    void SetUp() override
    {
        DeviceFixture::SetUp();
        for (const char* tool : { "sox", "oggenc", "oggdec", "mpcenc", "mpcdec" })
            if (std::system((std::string("command -v ") + tool + " > /dev/null").c_str()) != 0)
                GTEST_SKIP() << tool << " is needed";
    }
    static void run(const std::string& command)
    {
        // Output is discarded; only the exit status is checked.
        ASSERT_EQ(std::system((command + " > /dev/null 2>&1").c_str()), 0) << command;
    }
};

TEST_F(SeekInterop, OggAndMusepackSeekToTheSampleTheReferenceDecoderPutsThere)
{
    // Three seconds of 44100 Hz stereo: a 300–2000 Hz sweep and a 500 Hz tone, so audio taken from
    // the wrong place differs from the reference.
    run("sox -n -r 44100 -c 2 -b 16 '" + host("in.wav") + "' synth 3 sine 300-2000 sine 500");
    run("oggenc -Q -q 4 -o '" + host("v.ogg") + "' '" + host("in.wav") + "'");
    run("oggdec -Q -o '" + host("v.wav") + "' '" + host("v.ogg") + "'");
    run("mpcenc --silent --overwrite --standard '" + host("in.wav") + "' '" + host("m.mpc") + "'");
    run("mpcdec '" + host("m.mpc") + "' '" + host("m.wav") + "'");
    struct Case {
        const char16_t* file;
        const char* reference;
        double seconds;
    } cases[] = {
        { u"\\v.ogg", "v.wav", 1.0 },
        { u"\\v.ogg", "v.wav", 2.5 },
        { u"\\m.mpc", "m.wav", 1.0 },
        { u"\\m.mpc", "m.wav", 2.5 },
    };
    for (const auto& c : cases) {
        const std::string what = c.reference + std::string(" at ") + std::to_string(c.seconds);
        // Each case converts its reference to raw 16-bit samples, overwriting ref.raw.
        run("sox '" + host(c.reference) + "' -t raw -e signed -b 16 '" + host("ref.raw") + "'");
        const std::string bytes = read_file(host("ref.raw"));
        std::vector<int16_t> reference(bytes.size() / 2);
        std::memcpy(reference.data(), bytes.data(), reference.size() * 2);

        auto source = audio::SourceFactory::standard().make(c.file);
        ASSERT_TRUE(source) << what;
        // Duration must be within 0.05 s of the synthesised 3 seconds.
        EXPECT_NEAR(source->duration(), 3.0, 0.05) << what;
        source->seek(c.seconds);
        Tap tap;
        audio::connect(source->output(), tap.input());
        std::vector<int16_t> ours;
        // 8820 interleaved samples are 4410 stereo frames, 0.1 s at 44100 Hz; pulling stops early
        // only on an empty chunk.
        while (ours.size() < 8820) {
            audio::AudioChunk chunk = tap.input().pull(4096);
            if (chunk.is_empty())
                break;
            auto* p = reinterpret_cast<const int16_t*>(chunk.data());
            ours.insert(ours.end(), p, p + chunk.length() / 2);
        }
        audio::connect(source->output(), nullptr);
        ASSERT_GE(ours.size(), 8820u) << what;
        // Index of the first interleaved sample at the seek time: 1.0 s is 44100 frames, so 88200;
        // the cast comes before × 2, so the index always starts on a first-channel sample.
        const size_t at = static_cast<size_t>(c.seconds * 44100) * 2;
        ASSERT_LE(at + 8820, reference.size()) << what;
        double signal = 0, noise = 0;
        for (size_t i = 0; i < 8820; ++i) {
            const double r = reference[at + i];
            signal += r * r;
            noise += (ours[i] - r) * (ours[i] - r);
        }
        // The same 40 dB threshold as the whole-file comparisons, applied over 0.1 s from the seek
        // point.
        EXPECT_GE(10 * std::log10(signal / std::max(noise, 1.0)), 40.0) << what;
    }
}

}
