// The MP3 side of the audio engine on small made-up files: frame headers,
// the reader's reference frame, average bit rate, seeking and its defences
// against hostile files, the writer's batching, flushing and full disk, the
// encoder's inputs, and the playback source factory's order and title.
#include "audio/FormatDescription.h"
#include "audio/SourceFactory.h"
#include "audio/StageLink.h"
#include "audio/WriterFactory.h"
#include "audio/mp3/DecoderMP3.h"
#include "audio/mp3/EncoderMP3.h"
#include "audio/mp3/FileReaderMP3.h"
#include "audio/mp3/FileWriterMP3.h"
#include "audio/mp3/Mp3FrameHeader.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using audio::AudioChunk;
using audio::AudioFormat;
using audio::Mp3FrameHeader;
using Bytes = std::vector<uint8_t>;

// An MPEG-1 layer III frame header: mono or stereo, bit-rate and
// sample-rate index as given, body of zeros up to the frame's length.
Bytes frame(uint8_t rate_index, bool mono = true, uint8_t frequency_index = 0, uint8_t version_bits = 3)
{
    // 0xE0 completes the sync begun by the 0xFF byte, and the low bits mark layer III without CRC;
    // version_bits 3 is MPEG-1 in the standard header layout, so the default matches the MPEG-1
    // cases below.
    const uint8_t b1 = static_cast<uint8_t>(0xE0 | (version_bits << 3) | (1 << 1) | 1); // layer III, no CRC
    // The bit-rate index fills the top four bits and the sample-rate index the two below them;
    // padding and private bits stay zero, so every frame built here has the unpadded length.
    const uint8_t b2 = static_cast<uint8_t>((rate_index << 4) | (frequency_index << 2));
    // The channel mode sits in the top two bits: 0xC0 is single channel and zero is stereo.
    const uint8_t b3 = mono ? 0xC0 : 0x00;
    Bytes bytes { 0xFF, b1, b2, b3 };
    // The parser supplies the length, e.g. index 9 at 44.1 kHz is 128 kbit/s and 417 bytes; when
    // it refuses the header, only the four header bytes are returned.
    auto header = Mp3FrameHeader::parse(bytes.data());
    if (header)
        bytes.resize(static_cast<size_t>(header->frame_length), 0);
    return bytes;
}

void append(Bytes& to, const Bytes& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Writes made-up files into the device's host folder and reads them back; put returns the
// device-side name, a backslash before the file name, which is the form the audio classes open.
class Mp3Files : public test::DeviceFixture {
public:
    String put(const std::string& name, const Bytes& bytes)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // any reader opens it.
        std::ofstream(host(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return text::from_utf8("\\" + name);
    }

protected:
    // Returns the whole file as bytes; a file that cannot be opened gives an empty vector.
    Bytes slurp(const std::string& name)
    {
        std::ifstream in(host(name), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Frames of one rate until the file is at least size bytes.
    static Bytes stream(size_t size, uint8_t rate_index)
    {
        // Only whole frames are appended, so the result can exceed size by up to one frame;
        // callers that need an exact size resize afterwards.
        Bytes bytes;
        while (bytes.size() < size)
            append(bytes, frame(rate_index));
        return bytes;
    }
};

TEST(Mp3FrameHeader, MeasuresFramesOfEveryVersionAndLayer)
{
    // Expected layer, kbit/s, Hz, channel count, frame length in bytes and samples per frame for
    // each four-byte header.
    struct Case {
        uint8_t bytes[4];
        int layer, kbps, rate, channels, length, samples;
    } cases[] = {
        { { 0xFF, 0xFB, 0x90, 0xC0 }, 3, 128, 44100, 1, 417, 1152 }, // MPEG-1 III
        { { 0xFF, 0xFB, 0x92, 0x00 }, 3, 128, 44100, 2, 418, 1152 }, // padded
        { { 0xFF, 0xF3, 0x48, 0xC0 }, 3, 32, 16000, 1, 144, 576 },   // MPEG-2 III
        { { 0xFF, 0xE3, 0x28, 0xC0 }, 3, 16, 8000, 1, 144, 576 },    // MPEG-2.5 III
        { { 0xFF, 0xFD, 0x90, 0x00 }, 2, 160, 44100, 2, 522, 1152 }, // MPEG-1 II
        { { 0xFF, 0xF5, 0x90, 0x00 }, 2, 80, 22050, 2, 522, 1152 },  // MPEG-2 II
        { { 0xFF, 0xFF, 0x10, 0x00 }, 1, 32, 44100, 2, 32, 384 },    // MPEG-1 I
    };
    // Layer III MPEG-1 length is 144 × bit rate / sample rate, rounded down: 144 × 128000 / 44100
    // = 417.96, so 417, or 418 with the padding byte; 576-sample frames use 72 ×, as in 72 × 32000
    // / 16000 = 144.
    for (const auto& c : cases) {
        auto header = Mp3FrameHeader::parse(c.bytes);
        ASSERT_TRUE(header) << int(c.bytes[1]) << " " << int(c.bytes[2]);
        EXPECT_EQ(header->layer, c.layer);
        EXPECT_EQ(header->bit_rate, c.kbps);
        EXPECT_EQ(header->sample_rate, c.rate);
        EXPECT_EQ(header->channels, c.channels);
        EXPECT_EQ(header->frame_length, c.length);
        EXPECT_EQ(header->samples_per_frame, c.samples);
    }
}

TEST(Mp3FrameHeader, RefusesWhatIsNoFrameStart)
{
    // Each row breaks one field of an otherwise valid header, and parse must return nothing rather
    // than a frame with a zero or meaningless length.
    const uint8_t refused[][4] = {
        { 0xFF, 0xFB, 0x00, 0xC0 }, // free format: no length to step by
        { 0xFF, 0xFB, 0xF0, 0xC0 }, // bit-rate index 15
        { 0xFF, 0xFB, 0x9C, 0xC0 }, // sample-rate index 3
        { 0xFF, 0xF9, 0x90, 0xC0 }, // layer 0
        { 0xFF, 0xEB, 0x90, 0xC0 }, // reserved version
        { 0xFE, 0xFB, 0x90, 0xC0 }, // sync bit missing
        { 0x00, 0x00, 0x00, 0x00 },
    };
    for (const auto& bytes : refused)
        EXPECT_FALSE(Mp3FrameHeader::parse(bytes)) << int(bytes[1]) << " " << int(bytes[2]);
}

TEST(FormatDescription, ShowsRateBitsAndBitRate)
{
    // Sample rates show as whole kHz rounded down, so 22050 becomes 22kHz; bit rates show in kbps,
    // and a zero bit rate leaves that part out.
    EXPECT_EQ(audio::format_description(44100, 16, 64000), u"44kHz 16bit 64kbps");
    EXPECT_EQ(audio::format_description(22050, 16, 32000), u"22kHz 16bit 32kbps");
    EXPECT_EQ(audio::format_description(8000, 16, 0), u"8kHz 16bit");
}

TEST_F(Mp3Files, ReaderAveragesTheFirstAndNineSampledFramesOfAMegabyte)
{
    // The first frame is 32 kbit/s, all others 320: the average shows how
    // many places were sampled.
    Bytes big = frame(1);
    // stream fills to at least the remaining size; the resize then cuts the last 320 kbit/s frame
    // so the file is exactly one megabyte.
    append(big, stream(1000000 - big.size(), 14));
    big.resize(1000000);
    Bytes small = frame(1);
    append(small, stream(50000 - small.size(), 14));
    small.resize(50000);
    // Holds a reference to the bytes; big and small outlive the loop.
    struct Case {
        const char* name;
        const Bytes& bytes;
        int kbps;
    } cases[] = {
        { "big.mp3", big, (32 + 9 * 320 + 5) / 10 },
        { "small.mp3", small, 32 },
    };
    // Big expects (32 + 9 × 320 + 5) / 10 = 2917 / 10 = 291 in integer division, the first frame
    // plus nine sampled places rounded to the nearest kbit/s; small expects 32, meaning only its
    // first frame is counted.
    for (const auto& c : cases) {
        audio::FileReaderMP3 reader(put(c.name, c.bytes));
        ASSERT_TRUE(reader.is_valid()) << c.name;
        EXPECT_EQ(reader.average_kbps(), c.kbps) << c.name;
        EXPECT_EQ(reader.bit_rate(), c.kbps * 1000) << c.name;
        // Duration comes from size and average rate: 50000 × 8 / 32 × 0.001 = 12.5 seconds for the
        // small file.
        EXPECT_DOUBLE_EQ(reader.duration(), c.bytes.size() * 8.0 / c.kbps * 0.001) << c.name;
        EXPECT_EQ(reader.channels(), 1);
        EXPECT_EQ(reader.sample_rate(), 44100);
        // Reading starts again at the first frame after the sampling.
        AudioChunk first = reader.get_data(1);
        // frame(1) is 104 bytes (144 × 32000 / 44100 = 104.5), so a block of that size shows the
        // first frame comes out whole after the sampling.
        EXPECT_EQ(first.block_size(), frame(1).size()) << c.name;
    }
}

TEST_F(Mp3Files, ReaderFindsFramesPastTagsAndGarbageAndRefusesWhatHasNone)
{
    const Bytes one = frame(9);
    // In an ID3v2 header each of the four size bytes holds 7 bits, so four 0x7F bytes claim about
    // 256 MB, far past the end of this file.
    Bytes tagged = { 'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F }; // a tag that claims 256 MB
    // The bytes from the end of the ten-byte header up to 300 are 0xFF, which a scan for the sync
    // byte alone would take for frame starts.
    tagged.resize(300, 0xFF); // and holds sync-looking bytes
    append(tagged, one);
    append(tagged, one);
    // Five bytes sit between the second and third frames, so the reader has to skip them and
    // resynchronise.
    tagged.insert(tagged.end(), { 0xFF, 0xFB, 0x12, 0x34, 0x00 }); // garbage between frames
    append(tagged, one);
    append(tagged, one);

    // Twenty frames with bit-rate index 0 give no length to step by, so the file must be refused
    // even though its bytes repeat regularly.
    Bytes free_format;
    for (int i = 0; i < 20; ++i) {
        Bytes f { 0xFF, 0xFB, 0x00, 0xC0 };
        f.resize(417, 0);
        append(free_format, f);
    }
    // A single frame with nothing of its stream after it is expected to be refused.
    Bytes lonely = Bytes(100, 0x55);
    append(lonely, one); // one frame followed by nothing of its stream
    // The second frame is cut to 100 bytes; it still counts as a frame and is expected to come out
    // padded.
    Bytes truncated = one;
    append(truncated, one);
    truncated.resize(one.size() + 100);

    // frames is the number of non-empty reads; an empty file is expected to be valid with none,
    // and refused files also give none.
    struct Case {
        const char* name;
        Bytes bytes;
        bool valid;
        int frames;
    } cases[] = {
        { "tagged.mp3", tagged, true, 4 },
        { "zeros.mp3", Bytes(100000, 0), false, 0 },
        { "free.mp3", free_format, false, 0 },
        { "lonely.mp3", lonely, false, 0 },
        { "truncated.mp3", truncated, true, 2 }, // the torn frame goes out padded
        { "empty.mp3", {}, true, 0 },
    };
    for (const auto& c : cases) {
        audio::FileReaderMP3 reader(put(c.name, c.bytes));
        EXPECT_EQ(reader.is_valid(), c.valid) << c.name;
        int frames = 0;
        // The cap of 100 stops the loop if a reader never returns an empty chunk; at_end is
        // checked after the last read.
        while (!reader.get_data(1).is_empty() && frames < 100)
            ++frames;
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_TRUE(reader.at_end()) << c.name;
    }
}

TEST_F(Mp3Files, SeekGoesToTheBitRatesBytePositionAndResynchronises)
{
    // 128 kbit/s: 16000 bytes a second, frames of 417 bytes.
    audio::FileReaderMP3 reader(put("s.mp3", stream(417 * 100, 9)));
    ASSERT_TRUE(reader.is_valid());
    // 128 kbit/s is 16000 bytes a second, so 1.0 s is byte 16000; 16000 / 417 = 38 whole frames
    // lie before it, so it falls inside frame 38 (bytes 15846 to 16262) and reading resumes at
    // frame 39, leaving 100 − 38 − 1 = 61. Negative times and NaN go to the start, 1e9 to the end.
    struct Case {
        double seconds;
        int frames_left;
    } cases[] = {
        { 0.0, 100 },
        { 1.0, 100 - 16000 / 417 - 1 }, // lands inside frame 38: the next is 39
        { -3.0, 100 },
        { 1e9, 0 },
        { std::nan(""), 100 },
    };
    for (const auto& c : cases) {
        // The same reader serves every case, each seek following a read to the end.
        reader.seek(c.seconds);
        int frames = 0;
        while (!reader.get_data(1).is_empty() && frames < 200)
            ++frames;
        EXPECT_EQ(frames, c.frames_left) << c.seconds;
    }
}

TEST_F(Mp3Files, WriterBatchesFlushesOnRequestAndAppendsAfterATag)
{
    // Existing content stands for a tag at the head of the file; the true argument below makes the
    // writer add after it instead of replacing it.
    write_file(host("note.mp3"), "TAGBYTES");
    {
        audio::FileWriterMP3 writer(u"\\note.mp3", true);
        ASSERT_TRUE(writer.is_ok());
        writer.on_data(AudioChunk("abcdef", 6));
        EXPECT_EQ(read_file(host("note.mp3")), "TAGBYTES") << "small chunks wait in the buffer";
        EXPECT_TRUE(writer.flush());
        EXPECT_EQ(read_file(host("note.mp3")), "TAGBYTESabcdef") << "a flush hands them to the file";
        // One byte over buffer_size, so the chunk is larger than the whole buffer.
        std::string big(audio::FileWriterMP3::buffer_size + 1, 'x');
        writer.on_data(AudioChunk(big.data(), big.size()));
        // 14 is 8 pre-existing bytes plus the 6 flushed ones; the big chunk reaches the file at
        // once.
        EXPECT_EQ(read_file(host("note.mp3")).size(), 14 + big.size()) << "a chunk over the buffer goes straight out";
        writer.on_data(AudioChunk("gh", 2));
        // total_bytes counts the 8 pre-existing bytes, everything written and the 2 still
        // buffered: 8 + 6 + big + 2.
        EXPECT_EQ(writer.total_bytes(), static_cast<int64_t>(16 + big.size()));
    }
    // Destroying the writer at the end of the scope wrote out the two buffered bytes.
    EXPECT_EQ(read_file(host("note.mp3")).size(), 16 + audio::FileWriterMP3::buffer_size + 1);

    { audio::FileWriterMP3 unused(u"\\new.mp3", false); }
    // Opened without append on a new name and given no data, the writer leaves no file once
    // destroyed.
    EXPECT_FALSE(std::filesystem::exists(host("new.mp3"))) << "a created file that got nothing is removed";
}

TEST_F(Mp3Files, WriterOnAFullDiskEndsTheFileAtTheLastWholeWrite)
{
    // The file-size limit stands in for a full disk.
    struct rlimit old {};
    // The soft limit caps file size at 350000 bytes; ignoring SIGXFSZ makes an oversized write
    // fail with an error rather than end the process.
    getrlimit(RLIMIT_FSIZE, &old);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    limit.rlim_cur = 350000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Pieces of 100000 bytes: three make 300000, and the fourth crosses the 350000 limit.
    const std::string piece(100000, 'f');
    bool ok_after = true;
    {
        audio::FileWriterMP3 writer(u"\\full.mp3", false);
        for (int i = 0; i < 6; ++i)
            writer.on_data(AudioChunk(piece.data(), piece.size()));
        // Read inside the scope, while the writer still exists.
        ok_after = writer.is_ok();
    }
    // Limit and handler go back before the checks, so later tests can write large files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok_after);
    // Chunks over the buffer go out whole: three fitted, the fourth was torn
    // and cut off, and nothing was written after it.
    EXPECT_EQ(std::filesystem::file_size(host("full.mp3")), 300000u);
}

// A writer that keeps everything pushed into it.
class Collector : public audio::FileWriter {
public:
    // Appends every chunk's bytes in arrival order.
    void on_data(const AudioChunk& chunk) override { bytes.insert(bytes.end(), chunk.data(), chunk.data() + chunk.length()); }
    bool is_ok() override { return true; }
    Bytes bytes;
};

// Returns every byte the encoder produced for pcm fed in pieces; each piece is length / pieces
// bytes, and the last takes whatever remains after the others.
Bytes encode(const AudioChunk& pcm, int32_t bit_rate, int pieces = 1)
{
    Collector collector;
    {
        audio::EncoderMP3 encoder(bit_rate);
        audio::connect(encoder.output(), collector.input());
        const size_t step = pcm.length() / static_cast<size_t>(pieces);
        for (int i = 0; i < pieces; ++i)
            encoder.on_data(pcm.sub_view(step * static_cast<size_t>(i), i + 1 == pieces ? pcm.length() - step * static_cast<size_t>(i) : step));
    }
    return collector.bytes;
}

// Stands where the player stands.
struct Tap : audio::AudioStage {
    // Does nothing itself; pulling from its input draws data through whatever source is connected
    // to it.
    void on_data(const AudioChunk&) override {}
    AudioChunk get_data(int32_t) override { return {}; }
};

std::vector<int16_t> decode(Mp3Files& files, const Bytes& mp3)
{
    // The file goes in the way playback opens files, so the first reader that accepts it decodes
    // it.
    auto source = audio::SourceFactory::standard().make(files.put("decode.mp3", mp3));
    std::vector<int16_t> samples;
    // With no accepting reader the vector stays empty, which callers treat as failure.
    if (!source)
        return samples;
    Tap tap;
    audio::connect(source->output(), tap.input());
    // Pulls up to 16384 bytes at a time until an empty chunk; bytes are read as 16-bit samples, so
    // an odd trailing byte is dropped.
    for (AudioChunk c; !(c = tap.input().pull(16384)).is_empty();) {
        auto* p = reinterpret_cast<const int16_t*>(c.data());
        samples.insert(samples.end(), p, p + c.length() / 2);
    }
    // Removes the link before source and tap go out of scope.
    audio::connect(source->output(), nullptr);
    return samples;
}

TEST_F(Mp3Files, EncoderTakesOddPiecesAndEightBitInputAndIgnoresWhatItCannotEncode)
{
    const int rate = 22050;
    // rate × 2 bytes hold 22050 mono 16-bit samples, one second.
    AudioChunk tone(size_t { rate * 2 }, AudioFormat { 1, 16, rate });
    auto* s = reinterpret_cast<int16_t*>(tone.writable_bytes());
    // A 440 Hz sine at amplitude 8000.
    for (int i = 0; i < rate; ++i)
        s[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
    // Split at odd byte counts the result must not change.
    EXPECT_EQ(encode(tone, 32000, 1), encode(tone, 32000, 7));

    // 8-bit silence is 128: it must come out as silence, not as an offset.
    AudioChunk quiet(size_t { rate }, AudioFormat { 1, 8, rate });
    // Unsigned 8-bit samples centre on 128.
    quiet.fill(128);
    auto decoded = decode(*this, encode(quiet, 32000));
    ASSERT_FALSE(decoded.empty());
    // An offset kept from the 8-bit midpoint would show as a level far above 16 after decoding.
    int peak = 0;
    for (int16_t v : decoded)
        peak = std::max(peak, std::abs(int { v }));
    EXPECT_LT(peak, 16);

    // Three channels, zero rate, zero bits and 24 bits: for each, the encoder must emit nothing.
    for (AudioFormat refused : { AudioFormat { 3, 16, rate }, AudioFormat { 1, 16, 0 }, AudioFormat { 1, 0, rate }, AudioFormat { 1, 24, rate } }) {
        AudioChunk chunk(size_t { 6000 }, refused);
        // Filled with 1 so the input is not plain zeros.
        chunk.fill(1);
        EXPECT_TRUE(encode(chunk, 32000).empty()) << refused.channels << " " << refused.bits_per_sample << " " << refused.sample_rate;
    }
}

TEST_F(Mp3Files, FactoryMakesTheMp3PipelineAndItsFileDecodes)
{
    // has_format compares names case-sensitively: mp3 is known, Mp3 is not.
    const auto& factory = audio::WriterFactory::standard();
    EXPECT_TRUE(factory.has_format(u"mp3"));
    EXPECT_FALSE(factory.has_format(u"Mp3"));
    const int rate = 44100;
    {
        // One channel, 16 bits, 44100 Hz and 64000 bit/s.
        auto pipeline = factory.make(u"\\rec.mp3", u"mp3", 1, 16, rate, 64000, true);
        ASSERT_TRUE(pipeline);
        AudioChunk pcm(size_t { rate * 2 }, AudioFormat { 1, 16, rate });
        auto* s = reinterpret_cast<int16_t*>(pcm.writable_bytes());
        for (int i = 0; i < rate; ++i)
            s[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 300 / rate));
        // Pushes pcm into the pipeline's input through its output link; it gives no data when
        // pulled.
        struct Feeder : audio::AudioStage {
            void on_data(const AudioChunk&) override {}
            AudioChunk get_data(int32_t) override { return {}; }
        } feeder;
        audio::connect(feeder.output(), pipeline->input());
        feeder.output().feed(pcm);
        audio::connect(feeder.output(), nullptr);
        // flush_writer must succeed so the file is complete before the pipeline is destroyed and
        // the file reopened.
        EXPECT_TRUE(pipeline->flush_writer());
    }
    // Reopening shows the written file carries the requested rate, bit rate and layout.
    auto source = audio::SourceFactory::standard().make(u"\\rec.mp3");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->format_name(), u"mp3");
    EXPECT_EQ(source->sample_rate(), rate);
    EXPECT_EQ(source->bit_rate(), 64000);
    EXPECT_EQ(source->channels(), 1);
    EXPECT_EQ(source->bits_per_sample(), 16);
}

TEST_F(Mp3Files, SourceFactoryTakesTheFirstReaderThatAcceptsAndTheId3v1Title)
{
    // A WAV file whose data holds MP3 frames is played as WAV.
    Bytes frames = stream(417 * 4, 9);
    // A RIFF/WAVE header with a PCM fmt chunk; the data chunk's size follows below, then the MP3
    // frames as its content.
    Bytes wav = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
        0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a' };
    const uint32_t size = static_cast<uint32_t>(frames.size());
    // The data size is appended little-endian, lowest byte first.
    wav.insert(wav.end(), { uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24) });
    append(wav, frames);

    Bytes titled = frames;
    Bytes tag(128, 0);
    // ID3v1 layout: TAG, then the 30-byte title field, here Morning call zero-padded.
    std::copy_n("TAG", 3, tag.begin());
    std::copy_n("Morning call", 12, tag.begin() + 3);
    append(titled, tag);
    titled.resize(titled.size() + 72, 0); // "TAG" now 200 bytes before the end

    struct Case {
        const char* name;
        Bytes bytes;
        const char16_t* format; // null: no reader accepts it
        const char16_t* title;
    } cases[] = {
        { "both.wav", wav, u"PCM", u"" },
        { "titled.mp3", titled, u"mp3", u"Morning call" },
        { "plain.mp3", frames, u"mp3", u"" },
        { "noise.bin", Bytes(5000, 0x5A), nullptr, u"" },
    };
    for (const auto& c : cases) {
        // A file no reader accepts gives a null source, checked before anything is read.
        auto source = audio::SourceFactory::standard().make(put(c.name, c.bytes));
        if (!c.format) {
            EXPECT_FALSE(source) << c.name;
            continue;
        }
        ASSERT_TRUE(source) << c.name;
        EXPECT_EQ(source->format_name(), c.format) << c.name;
        EXPECT_EQ(source->title(), c.title) << c.name;
    }
    // A name with no file behind it also gives no source.
    EXPECT_FALSE(audio::SourceFactory::standard().make(u"\\missing.mp3"));
}

}
