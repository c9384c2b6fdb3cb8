// The three WAV readers on hand-built files: which headers they accept,
// where the audio starts and ends, seeking, duration and the chunks they
// hand out.
#include "audio/StageLink.h"
#include "audio/codec/AdpcmBlockCodec.h"
#include "audio/codec/DecoderADPCM.h"
#include "audio/wav/FileReaderADPCM.h"
#include "audio/wav/FileReaderGSM.h"
#include "audio/wav/FileReaderWAV.h"
#include "tests/audio/test_wav_fixtures.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <memory>

using namespace wavtest;

namespace {

// The order of the enumerators matters: SeeksToWholeFramesOrBlocks indexes its files array by
// static_cast<int>(kind), and that array lists a PCM, an ADPCM and a GSM file in this order.
enum class Kind { PCM, ADPCM, GSM };

// Builds the reader that matches the kind over a device path, so every table below can name its
// reader with one field; the trailing return gives null only for a value outside the three
// enumerators.
std::unique_ptr<audio::FileReaderWave> open_reader(Kind kind, StringView path)
{
    switch (kind) {
    case Kind::PCM:
        return std::make_unique<audio::FileReaderWAV>(path);
    case Kind::ADPCM:
        return std::make_unique<audio::FileReaderADPCM>(path);
    case Kind::GSM:
        return std::make_unique<audio::FileReaderGSM>(path);
    }
    return nullptr;
}

// Audio bytes whose value tells their offset in the data chunk.
std::string pattern(size_t count)
{
    // The period is 251, not 256, so offsets that differ by a whole frame or block of 256 bytes
    // still carry different bytes: offsets 0 and 256 hold 0 and 5.
    std::string out(count, 0);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<char>(i % 251);
    return out;
}

// Mono 16-bit at 8000 Hz, so frames are 2 bytes and 16000 bytes make one second; the 32000 bytes
// used for seeking last 2 s.
std::string pcm_file(uint32_t data_bytes)
{
    return riff(chunk("fmt ", pcm_fmt(1, 8000, 16)) + chunk("data", pattern(data_bytes)));
}

// Each 65-byte block stands for 320 samples, both in the fact count and in the data size; 50
// blocks are 16000 samples, which is 2 s at 8000 Hz.
std::string gsm_file(const std::string& fmt, uint32_t blocks)
{
    return riff(chunk("fmt ", fmt) + fact(blocks * 320) + chunk("data", pattern(blocks * 65)));
}

// Each 256-byte block stands for 500 samples; 16 blocks are 8000 samples, which is 1 s at 8000 Hz.
std::string adpcm_file(const std::string& fmt, uint32_t blocks)
{
    return riff(chunk("fmt ", fmt) + fact(blocks * 500) + chunk("data", pattern(blocks * 256)));
}

// Mono, 8000 Hz, 256-byte blocks of 500 samples, and 7 coefficient pairs; a 256-byte mono block
// holds a 7-byte header with two samples, and 249 bytes of two 4-bit codes each, so 2 + 498 = 500
// is the most it can hold.
const std::string adpcm_mono_fmt = adpcm_fmt(1, 8000, 256, 500, 7, standard_pairs());

// One header case: the file as written, whether the reader should accept it, and how many pattern
// bytes from offset 0 it should hand out.
struct ParseCase {
    const char* name;
    Kind kind;
    std::string file;
    bool valid;
    uint32_t audio_bytes; // what get_data hands out in all
};

std::vector<ParseCase> parse_cases()
{
    // A LIST chunk with an INFO subchunk, which stands between other chunks only to be skipped.
    const std::string list = chunk("LIST", "INFOISFT" + u32(6) + "tellmk");
    // Whole-unit rules worked through: "partial last frame" has 4-byte stereo frames, so 1001
    // bytes yield 250 frames or 1000 bytes; "gsm last block partial" keeps only the one whole
    // 65-byte block out of 100 bytes; "data size past the end" hands out only the 1000 bytes that
    // exist. The limits sit between the last pairs: 255 channels at 1000000 Hz pass, while 256
    // channels or 1000001 Hz are refused.
    return {
        { "plain pcm", Kind::PCM, pcm_file(1000), true, 1000 },
        { "fmt of 18 bytes", Kind::PCM, riff(chunk("fmt ", pcm_fmt(1, 8000, 16) + u16(0)) + chunk("data", pattern(100))), true, 100 },
        { "list chunk before data", Kind::PCM, riff(chunk("fmt ", pcm_fmt(1, 8000, 16)) + list + chunk("data", pattern(100))), true, 100 },
        { "chunk before fmt", Kind::PCM, riff(list + chunk("fmt ", pcm_fmt(1, 8000, 16)) + chunk("data", pattern(100))), false, 0 },
        { "odd chunk with pad byte", Kind::PCM, riff(chunk("fmt ", pcm_fmt(1, 8000, 16)) + chunk("junk", "abc") + std::string(1, '\0') + chunk("data", pattern(100))), true, 100 },
        { "odd chunk without pad byte", Kind::PCM, riff(chunk("fmt ", pcm_fmt(1, 8000, 16)) + chunk("junk", "abc") + chunk("data", pattern(100))), true, 100 },
        { "header cut inside fmt", Kind::PCM, pcm_file(100).substr(0, 30), false, 0 },
        { "data size past the end", Kind::PCM, riff(chunk("fmt ", pcm_fmt(1, 8000, 16)) + chunk_claiming("data", 100000, pattern(1000))), true, 1000 },
        { "partial last frame", Kind::PCM, riff(chunk("fmt ", pcm_fmt(2, 8000, 16)) + chunk("data", pattern(1001))), true, 1000 },
        { "zero channels", Kind::PCM, riff(chunk("fmt ", fmt_body(1, 0, 8000, 16000, 2, 16)) + chunk("data", pattern(100))), false, 0 },
        { "zero block align", Kind::PCM, riff(chunk("fmt ", fmt_body(1, 1, 8000, 16000, 0, 16)) + chunk("data", pattern(100))), false, 0 },
        { "zero sample rate", Kind::PCM, riff(chunk("fmt ", fmt_body(1, 1, 0, 0, 2, 16)) + chunk("data", pattern(100))), false, 0 },
        { "huge fmt size", Kind::PCM, riff(chunk_claiming("fmt ", 0xfffffff0u, pcm_fmt(1, 8000, 16)) + chunk("data", pattern(100))), false, 0 },
        { "fmt shorter than 16", Kind::PCM, riff(chunk("fmt ", pcm_fmt(1, 8000, 16).substr(0, 14)) + chunk("data", pattern(100))), false, 0 },
        { "no data chunk", Kind::PCM, riff(chunk("fmt ", pcm_fmt(1, 8000, 16))), false, 0 },
        { "not riff", Kind::PCM, "RIFX" + pcm_file(100).substr(4), false, 0 },
        { "adpcm to the pcm reader", Kind::PCM, adpcm_file(adpcm_mono_fmt, 2), false, 0 },
        { "gsm", Kind::GSM, gsm_file(gsm_fmt(), 3), true, 195 },
        { "gsm at 11025 Hz", Kind::GSM, gsm_file(gsm_fmt(11025), 3), false, 0 },
        { "gsm block align 64", Kind::GSM, gsm_file(gsm_fmt(8000, 64), 3), false, 0 },
        { "gsm 160 samples per block", Kind::GSM, gsm_file(gsm_fmt(8000, 65, 160), 3), false, 0 },
        { "gsm without fact", Kind::GSM, riff(chunk("fmt ", gsm_fmt()) + chunk("data", pattern(130))), false, 0 },
        { "gsm fmt without extension", Kind::GSM, riff(chunk("fmt ", fmt_body(49, 1, 8000, 1625, 65, 0)) + fact(320) + chunk("data", pattern(65))), false, 0 },
        { "gsm last block partial", Kind::GSM, riff(chunk("fmt ", gsm_fmt()) + fact(640) + chunk("data", pattern(100))), true, 65 },
        { "adpcm", Kind::ADPCM, adpcm_file(adpcm_mono_fmt, 2), true, 512 },
        { "adpcm with 4 coefficients", Kind::ADPCM, adpcm_file(adpcm_fmt(1, 8000, 256, 500, 4, standard_pairs().substr(0, 16)), 2), false, 0 },
        { "adpcm with 7 other coefficients", Kind::ADPCM, adpcm_file(adpcm_fmt(1, 8000, 256, 500, 7, std::string(28, '\x11')), 2), true, 512 },
        { "adpcm coefficients past fmt", Kind::ADPCM, adpcm_file(adpcm_fmt(1, 8000, 256, 500, 7, standard_pairs()).substr(0, 40), 2), false, 0 },
        { "adpcm 3 channels", Kind::ADPCM, adpcm_file(adpcm_fmt(3, 8000, 256, 500, 7, standard_pairs()), 2), false, 0 },
        { "adpcm samples per block too many", Kind::ADPCM, adpcm_file(adpcm_fmt(1, 8000, 256, 501, 7, standard_pairs()), 2), false, 0 },
        { "adpcm block smaller than its header", Kind::ADPCM, adpcm_file(adpcm_fmt(2, 8000, 8, 2, 7, standard_pairs()), 2), false, 0 },
        { "adpcm data before fact", Kind::ADPCM, riff(chunk("fmt ", adpcm_mono_fmt) + chunk("data", pattern(256)) + fact(500)), true, 256 },
        { "pcm to the adpcm reader", Kind::ADPCM, pcm_file(512), false, 0 },
        // Figures no device has: refused before anything is sized from them.
        { "2^31-1 Hz with 1000 channels", Kind::PCM, riff(chunk("fmt ", fmt_body(1, 1000, 0x7fffffffu, 0xfffff830u, 2000, 16)) + chunk("data", pattern(4000))), false, 0 },
        { "2^31 Hz", Kind::PCM, riff(chunk("fmt ", fmt_body(1, 1, 0x80000000u, 0, 2, 16)) + chunk("data", pattern(100))), false, 0 },
        { "1000001 Hz", Kind::PCM, riff(chunk("fmt ", pcm_fmt(1, 1000001, 16)) + chunk("data", pattern(100))), false, 0 },
        { "256 channels", Kind::PCM, riff(chunk("fmt ", pcm_fmt(256, 8000, 16)) + chunk("data", pattern(1024))), false, 0 },
        { "255 channels at 1000000 Hz", Kind::PCM, riff(chunk("fmt ", pcm_fmt(255, 1000000, 16)) + chunk("data", pattern(1020))), true, 1020 },
        { "adpcm at 2^31 Hz", Kind::ADPCM, adpcm_file(adpcm_fmt(1, 0x80000000u, 256, 500, 7, standard_pairs()), 2), false, 0 },
    };
}

// Every case writes over the same host file in.wav, so a reader is opened and drained before the
// next put.
class WavReader : public test::DeviceFixture {
protected:
    String put(const std::string& contents)
    {
        write_file(host("in.wav"), contents);
        // The path the readers open for the host file just written.
        return u"\\in.wav";
    }
};

TEST_F(WavReader, AcceptsOrRefusesHeadersAndFindsTheAudio)
{
    for (const auto& c : parse_cases()) {
        SCOPED_TRACE(c.name);
        auto reader = open_reader(c.kind, put(c.file));
        // An ASSERT here stops the whole test at the first case whose acceptance differs, since
        // the later expectations assume it.
        ASSERT_EQ(reader->is_valid(), c.valid);
        std::string got;
        // Asks for three frames or blocks at a time until a chunk comes back empty; three divides
        // none of the block counts, so the last call gets a short chunk.
        while (true) {
            auto chunk = reader->get_data(3);
            if (chunk.is_empty())
                break;
            got.append(reinterpret_cast<const char*>(chunk.data()), chunk.length());
        }
        // For refused files audio_bytes is 0, so nothing at all may come out of get_data.
        EXPECT_EQ(got, pattern(c.audio_bytes));
        // at_end must hold once reading stops, whether the file was accepted or not.
        EXPECT_TRUE(reader->at_end());
        if (!c.valid) {
            EXPECT_EQ(reader->duration(), 0.0);
        }
    }
}

// A path with no file behind it is invalid, already at its end, and yields nothing before any
// read.
TEST_F(WavReader, MissingFileIsInvalid)
{
    audio::FileReaderWAV reader(u"\\nothing-here.wav");
    EXPECT_FALSE(reader.is_valid());
    EXPECT_TRUE(reader.at_end());
    EXPECT_TRUE(reader.get_data(100).is_empty());
}

// offset is where the first byte read after the seek lies in the data chunk, not in the file.
struct SeekCase {
    const char* name;
    Kind kind;
    double seconds;
    uint32_t offset; // into the data chunk
};

// Worked offsets: PCM 1.5 s is 12000 frames of 2 bytes, so 24000; GSM 1 s is 8000 samples, so 25
// blocks or 1625 bytes; GSM 0.03 s is 240 samples, still inside block 0; ADPCM 0.2 s is 1600
// samples, so 3 whole blocks of 500 or 768 bytes. Negative times go to the start and times past
// the end go to the end of the data.
TEST_F(WavReader, SeeksToWholeFramesOrBlocks)
{
    const SeekCase cases[] = {
        { "pcm 1.5 s", Kind::PCM, 1.5, 24000 },
        { "pcm start", Kind::PCM, 0.0, 0 },
        { "pcm negative", Kind::PCM, -3.0, 0 },
        { "pcm past the end", Kind::PCM, 100.0, 32000 },
        { "gsm 1 s", Kind::GSM, 1.0, 25 * 65 },
        { "gsm inside the first block", Kind::GSM, 0.03, 0 },
        { "gsm past the end", Kind::GSM, 9.0, 50 * 65 },
        { "adpcm 0.2 s", Kind::ADPCM, 0.2, 3 * 256 },
    };
    // Ordered to match Kind. The ADPCM file holds 10 blocks, 5000 samples or 0.625 s, so its 0.2 s
    // seek lands inside the data.
    const std::string files[] = { pcm_file(32000), adpcm_file(adpcm_mono_fmt, 10), gsm_file(gsm_fmt(), 50) };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = open_reader(c.kind, put(files[static_cast<int>(c.kind)]));
        ASSERT_TRUE(reader->is_valid());
        reader->seek(c.seconds);
        auto chunk = reader->get_data(1);
        // A seek to the end leaves nothing to read, so the expected offset must equal the data
        // size: the file size less the position of the "data" tag and its 8-byte chunk header,
        // which is 32000 for PCM and 3250 for GSM.
        if (reader->at_end() && chunk.is_empty()) {
            EXPECT_EQ(c.offset, static_cast<uint32_t>(files[static_cast<int>(c.kind)].size())
                    - static_cast<uint32_t>(files[static_cast<int>(c.kind)].find("data") + 8));
            continue;
        }
        ASSERT_FALSE(chunk.is_empty());
        // Pattern byte i is i % 251, so the first byte reveals the offset: 24000 gives 155 and
        // 1625 gives 119.
        EXPECT_EQ(chunk.data()[0], c.offset % 251);
    }
}

TEST_F(WavReader, ReportsFormatDurationAndBlockChunks)
{
    // bit_rate is in bits per second; block_size is 0 for PCM and the block length for the coded
    // formats.
    struct Case {
        const char* name;
        Kind kind;
        std::string file;
        int channels, bits, rate, bit_rate;
        double duration;
        int32_t block_size;
    };
    // Worked figures: stereo 16-bit at 11025 Hz is 44100 bytes a second, or 352800 bits; GSM sends
    // 25 blocks of 65 bytes a second, 13000 bits; ADPCM sends 16 blocks of 256 bytes, 32768 bits.
    // The last case claims 2^30 bytes a second, whose 2^33 bits would overflow, so the rate is
    // capped at INT32_MAX, while the duration still comes from 16000 bytes of 2-byte frames at
    // 8000 Hz, 1 s.
    const Case cases[] = {
        { "pcm stereo", Kind::PCM, riff(chunk("fmt ", pcm_fmt(2, 11025, 16)) + chunk("data", pattern(44100))), 2, 16, 11025, 352800, 1.0, 0 },
        { "gsm", Kind::GSM, gsm_file(gsm_fmt(), 50), 1, 0, 8000, 13000, 2.0, 65 },
        { "adpcm", Kind::ADPCM, adpcm_file(adpcm_mono_fmt, 16), 1, 4, 8000, 32768, 1.0, 256 },
        { "pcm claiming 2^30 bytes a second", Kind::PCM, riff(chunk("fmt ", fmt_body(1, 1, 8000, 0x40000000u, 2, 16)) + chunk("data", pattern(16000))),
            1, 16, 8000, INT32_MAX, 1.0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = open_reader(c.kind, put(c.file));
        ASSERT_TRUE(reader->is_valid());
        EXPECT_EQ(reader->channels(), c.channels);
        EXPECT_EQ(reader->bits_per_sample(), c.bits);
        EXPECT_EQ(reader->sample_rate(), c.rate);
        EXPECT_EQ(reader->bit_rate(), c.bit_rate);
        EXPECT_DOUBLE_EQ(reader->duration(), c.duration);
        // Two units: two 65- or 256-byte blocks for the coded readers, and two frames for PCM,
        // which here are channels × 2 bytes because every PCM case is 16-bit.
        auto chunk = reader->get_data(2);
        EXPECT_EQ(chunk.block_size(), c.block_size);
        EXPECT_EQ(chunk.length(), c.block_size ? 2u * static_cast<size_t>(c.block_size) : 2u * static_cast<size_t>(c.channels) * 2);
        EXPECT_EQ(chunk.format().channels, c.channels);
        EXPECT_EQ(chunk.format().sample_rate, c.rate);
    }
}

TEST_F(WavReader, AdpcmDecodesWithTheStandardCoefficientsWhateverTheFileLists)
{
    // 1000 samples of a sine with amplitude 10000 and 0.07 radians a sample, enough for two
    // 500-sample blocks.
    std::vector<int16_t> samples(1000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(10000 * std::sin(0.07 * static_cast<double>(i)));
    std::string data(512, 0);
    // Codes samples 0–499 and 500–999 into one 256-byte mono block each.
    for (int b = 0; b < 2; ++b)
        audio::AdpcmBlockCodec::encode_block(samples.data() + 500 * b, 1, 256, reinterpret_cast<uint8_t*>(data.data()) + 256 * b);
    // Opens a file whose fmt lists the given coefficient pairs over the same coded data, and
    // drains it through an ADPCM decoder joined to the reader; each decoded chunk holds length / 2
    // samples of 16 bits.
    auto decode = [&](const std::string& pairs) {
        auto path = put(riff(chunk("fmt ", adpcm_fmt(1, 8000, 256, 500, 7, pairs)) + fact(1000) + chunk("data", data)));
        audio::FileReaderADPCM reader(path);
        audio::DecoderADPCM decoder;
        audio::connect(reader.output(), decoder.input());
        std::vector<int16_t> out;
        for (auto pcm = decoder.get_data(1000); !pcm.is_empty(); pcm = decoder.get_data(1000))
            out.insert(out.end(), reinterpret_cast<const int16_t*>(pcm.data()),
                reinterpret_cast<const int16_t*>(pcm.data()) + pcm.length() / 2);
        // Detaches the decoder from the reader before both go out of scope.
        audio::disconnect(decoder.input());
        return out;
    };
    const auto standard = decode(standard_pairs());
    // 2 blocks of 500 samples, matching the fact count of 1000.
    ASSERT_EQ(standard.size(), 1000u);
    // The second sample of a block travels in its header, so it comes back exact; sample 700 in
    // the second block is only coded, so it may be off by up to 600.
    EXPECT_EQ(standard[1], samples[1]);
    EXPECT_NEAR(standard[700], samples[700], 600);
    // A file listing quite different pairs must decode the same, sample for sample.
    EXPECT_EQ(decode(std::string(28, '\x11')), standard);
}

}
