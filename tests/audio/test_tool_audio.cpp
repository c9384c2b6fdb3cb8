// tellmark-audio against independent tools: sox decodes what we record as
// our decoders do, our decoders match sox on files sox made, and the
// offline recording chain (boost, voice activation, progress, errors) as a
// user meets it. Speech is made here with espeak-ng and sox.
#include "tests/audio/test_wav_fixtures.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Names a case by what it tries and holds the full argument list passed to tellmark-audio; the
// backslash test builds its table from it.
struct ToolCall {
    const char* name;
    std::vector<std::string> arguments;
};

// Fixed paths: when either program is missing, the suite setup leaves s_dir null and every test
// skips itself.
const std::string sox_program = "/usr/bin/sox";
const std::string espeak_program = "/usr/bin/espeak-ng";

class ToolAudio : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares these fixtures in s_dir and writes only
    // to its own m_out. Each sox call reads a file an earlier line wrote, so the order matters:
    // speech.wav first, then the 8000 Hz mono and 22050 Hz stereo 16-bit PCM versions, then the MS
    // ADPCM and GSM encodings made from those.
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(sox_program) || !std::filesystem::exists(espeak_program))
            return;
        s_dir = new test::TempDir;
        const std::string text = "Recording a voice note on a small phone should be easy. The quick brown fox "
                                 "jumps over the lazy dog, and the note plays back as it was spoken.";
        run_ok(espeak_program, { "-w", at("speech.wav"), text });
        run_ok(sox_program, { at("speech.wav"), "-r", "8000", "-c", "1", "-b", "16", at("speech8k.wav") });
        // remix 1 1v0.5 puts the same speech on the second channel at half volume, so the two
        // stereo channels hold different samples.
        run_ok(sox_program, { at("speech.wav"), "-r", "22050", "-c", "2", "-b", "16", at("speech22s.wav"), "remix", "1", "1v0.5" });
        run_ok(sox_program, { at("speech8k.wav"), "-e", "ms-adpcm", at("sox_adpcm8k.wav") });
        run_ok(sox_program, { at("speech22s.wav"), "-e", "ms-adpcm", at("sox_adpcm22s.wav") });
        run_ok(sox_program, { at("speech8k.wav"), "-e", "gsm-full-rate", at("sox_gsm.wav") });
    }
    // Also runs when setup returned early; deleting a null s_dir does nothing.
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // The skip comes first because at() and the shared fixtures need s_dir; each test then gets a
    // fresh output folder, so names like ours.wav or keep.wav never carry over from another test.
    void SetUp() override
    {
        if (!s_dir)
            GTEST_SKIP() << "sox and espeak-ng are needed";
        m_out = std::make_unique<test::TempDir>();
    }

    // Valid only after SetUp has passed, since it dereferences s_dir.
    static std::string at(const std::string& name) { return s_dir->path() + "/" + name; }
    std::string out(const std::string& name) const { return m_out->path() + "/" + name; }

    // gtest's ASSERT macros need a void function, so a failing tool is reported with EXPECT and
    // the test goes on; the result is returned for callers that read the tool's output.
    static test::CommandResult run_ok(const std::string& program, const std::vector<std::string>& arguments)
    {
        auto result = test::run_tool(program, arguments);
        EXPECT_EQ(result.exit_code, 0) << program << ": " << result.err;
        return result;
    }
    // Runs the tool under test by name; its exit code, stdout and stderr come back in
    // CommandResult.
    static test::CommandResult audio(const std::vector<std::string>& arguments)
    {
        return test::run_tool("tellmark-audio", arguments);
    }
    // The 16-bit samples of any file sox reads, as sox decodes it.
    std::vector<int16_t> samples(const std::string& file)
    {
        // Each call overwrites samples.raw in m_out, so a test that lists m_out's contents
        // afterwards must not call this. The byte count is halved, so an odd trailing byte is
        // dropped: 16001 bytes give 8000 values. Stereo comes back interleaved, two values per
        // frame.
        const std::string raw = out("samples.raw");
        run_ok(sox_program, { file, "-t", "raw", "-e", "signed", "-b", "16", raw });
        std::ifstream in(raw, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> result(bytes.size() / 2);
        std::memcpy(result.data(), bytes.data(), result.size() * 2);
        return result;
    }
    // Works in int so that -32768 yields 32768; an empty vector gives 0.
    static int peak(const std::vector<int16_t>& s)
    {
        int p = 0;
        for (int16_t v : s)
            p = std::max(p, std::abs(static_cast<int>(v)));
        return p;
    }
    // rfind(prefix, 0) only tries position 0, so this checks that stdout starts with "recorded ";
    // atof then reads the number after it, e.g. "recorded 3.25" gives 3.25.
    static double recorded_seconds(const test::CommandResult& result)
    {
        const std::string prefix = "recorded ";
        EXPECT_EQ(result.out.rfind(prefix, 0), 0u) << result.out;
        return std::atof(result.out.c_str() + prefix.size());
    }
    // Lists only the top-level entry names of this test's output folder, in directory order, so
    // callers sort before comparing.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(m_out->path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Shared by every test of the suite; null means the tools were missing.
    static test::TempDir* s_dir;
    // Per-test output folder, made again in each SetUp.
    std::unique_ptr<test::TempDir> m_out;
};

test::TempDir* ToolAudio::s_dir = nullptr;

TEST_F(ToolAudio, OurDecodersGiveSoxsSamplesForSoxMadeFiles)
{
    for (const char* name : { "sox_adpcm8k.wav", "sox_adpcm22s.wav", "sox_gsm.wav" }) {
        SCOPED_TRACE(name);
        // ours.wav is reused for each file; it is compared before the next pass overwrites it.
        auto decoded = audio({ "decode", at(name), out("ours.wav") });
        ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
        const auto ours = samples(out("ours.wav"));
        // Without this, two decodes that both produced nothing would compare equal.
        EXPECT_FALSE(ours.empty());
        EXPECT_TRUE(ours == samples(at(name)));
    }
}

TEST_F(ToolAudio, DecodeWritesSixteenBitsWhateverThePcmSampleSize)
{
    // sox widens unsigned 8-bit samples as we must.
    run_ok(sox_program, { at("speech8k.wav"), "-b", "8", out("in8.wav") });
    // sox writes 24 bits in the extensible layout, so this one is made here:
    // the top 16 bits of each sample are kept.
    const std::string samples24("\x11\x22\x33\xff\x00\x80\x00\x00\x00", 9);
    // The unnamed ofstream is destroyed at the end of the statement, which flushes and closes
    // in24.wav before the tool reads it.
    std::ofstream(out("in24.wav"), std::ios::binary)
        << wavtest::riff(wavtest::chunk("fmt ", wavtest::pcm_fmt(1, 8000, 24)) + wavtest::chunk("data", samples24));
    // Both inputs decode into the same ours.wav, so after the loop it holds in24's output; that is
    // what the check right after the loop reads, and why in8 is decoded again below.
    for (const char* name : { "in8.wav", "in24.wav" }) {
        SCOPED_TRACE(name);
        auto decoded = audio({ "decode", out(name), out("ours.wav") });
        ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
        auto info = audio({ "info", out("ours.wav") });
        EXPECT_NE(info.out.find("bits: 16\n"), std::string::npos) << info.out;
    }
    EXPECT_TRUE(samples(out("ours.wav")) == (std::vector<int16_t> { 0x3322, -32768, 0 }));
    ASSERT_EQ(audio({ "decode", out("in8.wav"), out("ours.wav") }).exit_code, 0);
    EXPECT_TRUE(samples(out("ours.wav")) == samples(out("in8.wav")));
}

TEST_F(ToolAudio, SoxDecodesOurRecordingsAsOurDecodersDo)
{
    struct Case {
        const char* input;
        const char* format;
        const char* encoding; // as sox names it
    };
    const Case cases[] = {
        { "speech8k.wav", "ADPCM", "MS ADPCM" },
        { "speech22s.wav", "ADPCM", "MS ADPCM" },
        { "speech8k.wav", "GSM", "GSM" },
    };
    // For each case our recorder encodes the input, soxi must name the encoding, and sox's decode
    // of our file must equal our own decode.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.format);
        auto recorded = audio({ "record", at(c.input), out("rec.wav"), "--format", c.format });
        ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
        // soxi is called by its fixed path; its description must contain the case's encoding name.
        auto described = run_ok("/usr/bin/soxi", { out("rec.wav") });
        EXPECT_NE(described.out.find(c.encoding), std::string::npos) << described.out;
        ASSERT_EQ(audio({ "decode", out("rec.wav"), out("ours.wav") }).exit_code, 0);
        const auto by_sox = samples(out("rec.wav"));
        EXPECT_TRUE(by_sox == samples(out("ours.wav")));
        // All but the last partial block of the input is there.
        const auto input = samples(at(c.input));
        EXPECT_LE(by_sox.size(), input.size());
        // Bounds the output length: never more values than the input, and fewer by less than 2 ×
        // 2036.
        EXPECT_GT(by_sox.size() + 2 * 2036, input.size());
    }
}

TEST_F(ToolAudio, PcmRecordingWithoutBoostKeepsEverySample)
{
    auto result = audio({ "record", at("speech22s.wav"), out("pcm.wav"), "--format", "PCM" });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto input = samples(at("speech22s.wav"));
    // No boost means every value must come through unchanged.
    EXPECT_TRUE(samples(out("pcm.wav")) == input);
    // input.size() counts the values of both channels, so it is halved to frames before dividing
    // by the rate; e.g. 44100 values are 22050 frames, one second.
    EXPECT_NEAR(recorded_seconds(result), input.size() / 2 / 22050.0, 0.001);
    // A short input prints no progress, so stderr stays empty.
    EXPECT_EQ(result.err, "");
}

TEST_F(ToolAudio, VoiceActivationLeavesLongSilenceOut)
{
    // pad 0 6 appends 6 s of silence after the speech; the next line joins that with the speech
    // again, giving speech, a 6 s gap, then speech.
    run_ok(sox_program, { at("speech8k.wav"), out("gap.wav"), "pad", "0", "6" });
    run_ok(sox_program, { out("gap.wav"), at("speech8k.wav"), out("in.wav") });
    // Mono at 8000 Hz, so the value count divided by 8000 is the length in seconds.
    const double total = samples(out("in.wav")).size() / 8000.0;
    auto plain = audio({ "record", out("in.wav"), out("all.wav"), "--format", "PCM" });
    auto skipping = audio({ "record", out("in.wav"), out("vas.wav"), "--format", "PCM", "--vas", "0.05" });
    ASSERT_EQ(skipping.exit_code, 0) << skipping.err;
    // The plain recording must report the whole input, so the reported length can be trusted when
    // voice activation shortens it.
    EXPECT_NEAR(recorded_seconds(plain), total, 0.001);
    // After 2 s below the level the rest of the 6 s gap is dropped.
    const double kept = recorded_seconds(skipping);
    EXPECT_LT(kept, total - 3.0);
    EXPECT_GT(kept, total - 6.0);
    // The reported length must match what was actually written, to within a millisecond.
    EXPECT_NEAR(samples(out("vas.wav")).size() / 8000.0, kept, 0.001);
}

TEST_F(ToolAudio, BoostRaisesQuietSpeech)
{
    // vol 0.04 scales the speech to 4% of its level, leaving the boost something quiet to raise.
    run_ok(sox_program, { at("speech8k.wav"), out("quiet.wav"), "vol", "0.04" });
    const int before = peak(samples(out("quiet.wav")));
    auto result = audio({ "record", out("quiet.wav"), out("loud.wav"), "--format", "PCM", "--boost", "Boost3" });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Boost3 must more than double the loudest sample.
    EXPECT_GT(peak(samples(out("loud.wav"))), 2 * before);
}

// The end of a recording reaches the file: the boost stage's held-back
// tail is written too, for inputs longer and shorter than what it holds.
TEST_F(ToolAudio, BoostedRecordingKeepsItsEnd)
{
    // quiet.wav is the longer input; blip.wav is the 0.05 s of it starting at 0.5 s, 400 samples
    // at 8000 Hz, the shorter one.
    run_ok(sox_program, { at("speech8k.wav"), out("quiet.wav"), "vol", "0.04" });
    run_ok(sox_program, { out("quiet.wav"), out("blip.wav"), "trim", "0.5", "0.05" });
    for (const char* name : { "quiet.wav", "blip.wav" }) {
        SCOPED_TRACE(name);
        auto result = audio({ "record", out(name), out("boosted.wav"), "--format", "PCM", "--boost", "Boost3" });
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const auto input = samples(out(name));
        // Equal counts show nothing at the end was lost and nothing was added.
        EXPECT_EQ(samples(out("boosted.wav")).size(), input.size());
        EXPECT_NEAR(recorded_seconds(result), input.size() / 8000.0, 0.001);
    }
}

// The raw boost command: its output may be its input, and options it cannot
// honour are refused before anything is touched.
TEST_F(ToolAudio, RawBoostChecksItsOptionsAndMayRewriteItsInput)
{
    // -t raw writes the samples without a WAV header.
    run_ok(sox_program, { at("speech8k.wav"), "-t", "raw", out("speech.raw") });
    const auto size = std::filesystem::file_size(out("speech.raw"));
    // Input and output are the same path; the size check then shows it was rewritten with the same
    // number of bytes.
    auto in_place = audio({ "boost", out("speech.raw"), out("speech.raw"), "--rate", "8000" });
    ASSERT_EQ(in_place.exit_code, 0) << in_place.err;
    EXPECT_EQ(std::filesystem::file_size(out("speech.raw")), size);
    EXPECT_NE(in_place.out.find("audio_seconds="), std::string::npos);

    // keep.raw is a sentinel: every refused call names it as the output, and afterwards it must
    // still read "keep".
    std::ofstream(out("keep.raw")) << "keep";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        { "rate too low to fill a chunk", { "boost", out("speech.raw"), out("keep.raw"), "--rate", "4" } },
        { "rate not a number", { "boost", out("speech.raw"), out("keep.raw"), "--rate", "8k" } },
        { "rate past any device", { "boost", out("speech.raw"), out("keep.raw"), "--rate", "2000000" } },
        { "unknown boost", { "boost", out("speech.raw"), out("keep.raw"), "--boost", "Boost9" } },
        { "option without its value", { "boost", out("speech.raw"), out("keep.raw"), "--boost" } },
        { "unknown option", { "boost", out("speech.raw"), out("keep.raw"), "--fast" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = audio(c.arguments);
        // Each refused call exits with 2, prints nothing on stdout and gives a single-line error.
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, "");
        // find('\n') equals size() - 1 only when the first newline is the final character.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        std::ifstream kept(out("keep.raw"));
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "keep");
    }
}

// A host file whose name holds "\" cannot be named on the device; the tool
// says so rather than reading or writing the file the name would reach there.
TEST_F(ToolAudio, NamesWithBackslashesAreRefusedNotMappedElsewhere)
{
    // Here a backslash is an ordinary name character, so back\slash.wav is a single file in m_out,
    // while back/slash.wav sits in the subfolder; each holds different speech, so a mix-up would
    // show in the samples.
    std::filesystem::create_directories(out("back"));
    std::filesystem::copy_file(at("speech22s.wav"), out("back/slash.wav"));
    std::filesystem::copy_file(at("speech8k.wav"), out("back\\slash.wav"));
    const ToolCall cases[] = {
        { "info", { "info", out("back\\slash.wav") } },
        { "decode from", { "decode", out("back\\slash.wav"), out("x.wav") } },
        { "record from", { "record", out("back\\slash.wav"), out("x.wav"), "--format", "PCM" } },
        { "decode into", { "decode", at("speech8k.wav"), out("back\\slash.wav") } },
        { "record into", { "record", at("speech8k.wav"), out("back\\slash.wav"), "--format", "PCM" } },
    };
    // Every call, whether it reads or writes, must fail with exit 1 and name the file in its
    // error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = audio(c.arguments);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("back\\slash.wav"), std::string::npos) << result.err;
    }
    // After the loop, neither file was read into x.wav or overwritten: each keeps its own source's
    // samples, and back/ gains no entry.
    EXPECT_TRUE(samples(out("back/slash.wav")) == samples(at("speech22s.wav")));
    EXPECT_TRUE(samples(out("back\\slash.wav")) == samples(at("speech8k.wav")));
    EXPECT_FALSE(std::filesystem::exists(out("x.wav")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out("back")), std::filesystem::directory_iterator()), 1);
}

TEST_F(ToolAudio, ShowsProgressOnlyForInputsOverAMinute)
{
    // -n gives sox no input file; synth makes 61 s of a 300 Hz sine at 8000 Hz mono, just over a
    // minute.
    run_ok(sox_program, { "-n", "-r", "8000", "-c", "1", "-b", "16", out("long.wav"), "synth", "61", "sine", "300" });
    auto result = audio({ "record", out("long.wav"), out("long.gsm.wav"), "--format", "GSM" });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("recording: 100%"), std::string::npos) << result.err;
    EXPECT_NEAR(recorded_seconds(result), 61.0, 0.001);
}

TEST_F(ToolAudio, InfoDescribesEachFormat)
{
    // a.wav comes from our own ADPCM recorder; the other two files are shared fixtures.
    ASSERT_EQ(audio({ "record", at("speech8k.wav"), out("a.wav"), "--format", "ADPCM" }).exit_code, 0);
    struct Case {
        std::string file;
        std::string head;
    };
    // The PCM bit rate follows from the header: 22050 Hz × 2 channels × 16 bits = 705600.
    const Case cases[] = {
        { at("speech22s.wav"), "format: PCM\nchannels: 2\nsample rate: 22050\nbits: 16\nbit rate: 705600\n" },
        { out("a.wav"), "format: ADPCM\nchannels: 1\nsample rate: 8000\nbits: 4\nbit rate: 32768\n" },
        { at("sox_gsm.wav"), "format: GSM\nchannels: 1\nsample rate: 8000\nbits: 0\nbit rate: 13000\n" },
    };
    for (const auto& c : cases) {
        auto result = audio({ "info", c.file });
        EXPECT_EQ(result.exit_code, 0);
        // Only the start of the output is compared; for duration, only the presence of the line is
        // checked, not its value.
        EXPECT_EQ(result.out.substr(0, c.head.size()), c.head);
        EXPECT_NE(result.out.find("duration: "), std::string::npos);
    }
}

TEST_F(ToolAudio, FailuresSayWhyInOneLineAndLeaveNoOutput)
{
    // text.wav has a .wav name but no RIFF header; keep.wav is the sentinel every failing call
    // names as its output.
    std::ofstream(out("text.wav")) << "not audio at all";
    std::ofstream(out("keep.wav")) << "keep";
    // Headers with figures no device has.
    std::ofstream(out("huge.wav"), std::ios::binary) << wavtest::riff(wavtest::chunk("fmt ", wavtest::fmt_body(1, 1000, 0x7fffffffu, 0xfffff830u, 2000, 16))
        + wavtest::chunk("data", std::string(8000, '\1')));
    // negative.wav claims a rate of 0x80000000, one past the largest signed 32-bit value, with 1
    // channel.
    std::ofstream(out("negative.wav"), std::ios::binary) << wavtest::riff(wavtest::chunk("fmt ", wavtest::fmt_body(1, 1, 0x80000000u, 0, 2, 16))
        + wavtest::chunk("data", std::string(8000, '\1')));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exit_code;
    };
    // Exit code 2 marks refused arguments (format, boost, level); 1 marks inputs, outputs or
    // conversions that fail.
    const Case cases[] = {
        { "info of a missing file", { "info", out("none.wav") }, 1 },
        { "info of a text file", { "info", out("text.wav") }, 1 },
        { "decode of a text file", { "decode", out("text.wav"), out("keep.wav") }, 1 },
        { "record of a missing file", { "record", out("none.wav"), out("keep.wav"), "--format", "PCM" }, 1 },
        { "unknown format", { "record", at("speech8k.wav"), out("keep.wav"), "--format", "MP3" }, 2 },
        { "format in the wrong case", { "record", at("speech8k.wav"), out("keep.wav"), "--format", "adpcm" }, 2 },
        { "unknown boost", { "record", at("speech8k.wav"), out("keep.wav"), "--format", "PCM", "--boost", "Boost4" }, 2 },
        { "level out of range", { "record", at("speech8k.wav"), out("keep.wav"), "--format", "PCM", "--vas", "1.5" }, 2 },
        { "gsm from stereo 22050 Hz", { "record", at("speech22s.wav"), out("keep.wav"), "--format", "GSM" }, 1 },
        { "output folder missing", { "record", at("speech8k.wav"), out("no/such/dir/x.wav"), "--format", "PCM" }, 1 },
        { "decode into a missing folder", { "decode", at("sox_gsm.wav"), out("no/such/x.wav") }, 1 },
        { "record of 2^31-1 Hz with 1000 channels", { "record", out("huge.wav"), out("keep.wav"), "--format", "PCM" }, 1 },
        { "info of 2^31-1 Hz with 1000 channels", { "info", out("huge.wav") }, 1 },
        { "info of 2^31 Hz", { "info", out("negative.wav") }, 1 },
        { "decode of 2^31 Hz", { "decode", out("negative.wav"), out("keep.wav") }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = audio(c.arguments);
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(result.out, "");
        // Asserted first because the one-line check below would pass on an empty string: find
        // returns npos, and size() - 1 wraps to that same value.
        ASSERT_FALSE(result.err.empty());
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        std::ifstream kept(out("keep.wav"));
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "keep");
        // After every case, including those naming folders that do not exist, m_out holds just the
        // four inputs, so no failing command leaves a partial or temporary file; sorting is needed
        // because directory order is not fixed.
        auto names = leftovers();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string> { "huge.wav", "keep.wav", "negative.wav", "text.wav" }));
    }
}

}
