// The three WAV writers: exact headers, counting, what create and append
// modes leave on disk, short writes, and their rows in the writer factory.
#include "audio/WriterFactory.h"
#include "audio/wav/FileReaderWAV.h"
#include "audio/wav/FileWriterADPCM.h"
#include "audio/wav/FileWriterGSM.h"
#include "audio/wav/FileWriterWAV.h"
#include "tests/audio/test_wav_fixtures.h"
#include "tests/support/TestSupport.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/resource.h>

using namespace wavtest;

namespace {

// block_size stays 0 for PCM; the ADPCM and GSM writers get 256 or 65, the length of one coded
// block.
audio::AudioChunk chunk_of(const std::string& bytes, audio::AudioFormat format, int32_t block_size = 0)
{
    audio::AudioChunk chunk(bytes.data(), bytes.size(), format);
    chunk.set_block_size(block_size);
    return chunk;
}

// A linear congruential generator whose state bits 16 to 23 become each byte; different seeds give
// different streams, so old and newly appended data can be told apart.
std::string noise(size_t count, unsigned seed = 1)
{
    std::string out(count, 0);
    for (auto& c : out) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

enum class Kind { PCM, ADPCM, GSM };

// Same pattern as the reader tests: one writer for each kind, in create or append mode.
std::unique_ptr<audio::FileWriterWave> make_writer(Kind kind, StringView path, bool append)
{
    switch (kind) {
    case Kind::PCM:
        return std::make_unique<audio::FileWriterWAV>(path, append);
    case Kind::ADPCM:
        return std::make_unique<audio::FileWriterADPCM>(path, append);
    case Kind::GSM:
        return std::make_unique<audio::FileWriterGSM>(path, append);
    }
    return nullptr;
}

// Fields in order: channels, bits per sample, sample rate; the coded writers take chunks described
// with 4 and 0 bits, the figures the readers report for these formats.
const audio::AudioFormat stereo16 { 2, 16, 8000 };
const audio::AudioFormat adpcm_mono { 1, 4, 8000 };
const audio::AudioFormat gsm_format { 1, 0, 8000 };

// units is what units_written should count: frames for PCM, blocks for ADPCM and GSM.
struct LayoutCase {
    const char* name;
    Kind kind;
    std::vector<audio::AudioChunk> chunks;
    std::string expected;
    int64_t units;
};

class WavWriter : public test::DeviceFixture {
protected:
    // path is the name the writers open; out() is the same file on the host side, read back to
    // check it.
    const String path = u"\\out.wav";
    std::string out() { return host("out.wav"); }
    bool exists() { return std::filesystem::exists(out()); }
};

TEST_F(WavWriter, WritesExactHeadersAndCountsUnits)
{
    // 1000 PCM bytes are 250 stereo 16-bit frames; 512 and 130 bytes are two blocks of 256 and of
    // 65, hence fact counts of 1000 and 640 samples.
    const std::string pcm = noise(1000), adpcm = noise(512, 2), gsm = noise(130, 3);
    const LayoutCase cases[] = {
        { "pcm", Kind::PCM, { chunk_of(pcm, stereo16) },
            riff(chunk("fmt ", pcm_fmt(2, 8000, 16)) + chunk("data", pcm)), 250 },
        { "adpcm", Kind::ADPCM, { chunk_of(adpcm.substr(0, 256), adpcm_mono, 256), chunk_of(adpcm.substr(256), adpcm_mono, 256) },
            riff(chunk("fmt ", adpcm_fmt(1, 8000, 256, 500, 7, standard_pairs())) + fact(1000) + chunk("data", adpcm)), 2 },
        { "gsm", Kind::GSM, { chunk_of(gsm, gsm_format, 65) },
            riff(chunk("fmt ", gsm_fmt()) + fact(640) + chunk("data", gsm)), 2 },
    };
    // Appending to a file that is not there yet is the same as creating it.
    for (bool append : { false, true })
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (append ? " appended" : " created"));
            // Removing the file first makes the append pass start with nothing on disk.
            std::filesystem::remove(out());
            {
                auto writer = make_writer(c.kind, path, append);
                for (auto& chunk : c.chunks)
                    writer->on_data(chunk);
                EXPECT_TRUE(writer->is_ok());
                EXPECT_EQ(writer->units_written(), c.units);
            }
            // The file is read only after the writer goes out of scope, and its sizes must then
            // match the chunks written.
            EXPECT_EQ(read_file(out()), c.expected);
        }
}

// Only the first chunk's format is written: the second differs in rate and the third in channels;
// both are dropped without an error. 400 bytes of 4-byte frames are 100 units and the file is 44 +
// 400 = 444 bytes.
TEST_F(WavWriter, ChunksOutsideTheFilesFormatAreDroppedQuietly)
{
    {
        audio::FileWriterWAV writer(path, false);
        writer.on_data(chunk_of(noise(400), stereo16));
        writer.on_data(chunk_of(noise(400), { 2, 16, 16000 }));
        writer.on_data(chunk_of(noise(400), { 1, 16, 8000 }));
        EXPECT_TRUE(writer.is_ok());
        EXPECT_EQ(writer.units_written(), 100);
    }
    EXPECT_EQ(read_file(out()).size(), 444u);
}

TEST_F(WavWriter, WriterWithoutChunksLeavesNoFile)
{
    for (Kind kind : { Kind::PCM, Kind::ADPCM, Kind::GSM })
        for (bool append : { false, true }) {
            // A writer made and destroyed at once must not create a file in either mode.
            make_writer(kind, path, append).reset();
            EXPECT_FALSE(exists()) << static_cast<int>(kind) << " append " << append;
        }
}

TEST_F(WavWriter, FirstChunkWithoutAFormatIsNotWritten)
{
    // An empty format has no frame size; the file waits for a real chunk.
    audio::FileWriterWAV writer(path, false);
    writer.on_data(chunk_of(noise(10), {}));
    EXPECT_FALSE(exists());
    writer.on_data(chunk_of(noise(10), stereo16));
    // 10 bytes of 4-byte stereo frames are 2.5 frames, so only 2 whole frames count.
    EXPECT_EQ(writer.units_written(), 2);
}

// Makes writes past a file size fail as a full disk would, for this process.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored so that a write past the limit fails instead of ending the process; only
    // the soft limit is lowered, and the old limits are kept so the destructor can restore them.
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved {};
};

TEST_F(WavWriter, ShortWriteCutsBackToTheLastWholeUnit)
{
    struct Case {
        const char* name;
        Kind kind;
        audio::AudioChunk chunk;
        rlim_t limit;
        uint32_t kept;
        uint32_t header;
    };
    // limit is the file size allowed: the header plus the bytes that fit. Headers: PCM 12 + 24 + 8
    // = 44; GSM adds a 20-byte fmt body and a 12-byte fact chunk, 60; ADPCM has a 50-byte fmt body
    // with 7 pairs, 90. What survives is cut to whole units: 1001 to 1000 bytes of 4-byte frames,
    // 100 to one 65-byte block, 300 to one 256-byte block.
    const Case cases[] = {
        { "pcm 1001 of 1004 bytes", Kind::PCM, chunk_of(noise(1004), stereo16), 44 + 1001, 1000, 44 },
        { "gsm 100 of 130 bytes", Kind::GSM, chunk_of(noise(130), gsm_format, 65), 60 + 100, 65, 60 },
        { "adpcm 300 of 512 bytes", Kind::ADPCM, chunk_of(noise(512), adpcm_mono, 256), 90 + 300, 256, 90 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto writer = make_writer(c.kind, path, false);
            {
                // The limit covers only this one write and is lifted before the checks, so later
                // writes could grow the file if the writer tried.
                FileSizeLimit limit(c.limit);
                writer->on_data(c.chunk);
            }
            EXPECT_FALSE(writer->is_ok());
            EXPECT_EQ(std::filesystem::file_size(out()), c.header + c.kept);
            // Later chunks pass unwritten.
            writer->on_data(c.chunk);
            EXPECT_EQ(std::filesystem::file_size(out()), c.header + c.kept);
        }
        const std::string file = read_file(out());
        ASSERT_EQ(file.size(), c.header + c.kept);
        // The RIFF size counts everything after its own 8 bytes.
        EXPECT_EQ(file.substr(4, 4), u32(c.header + c.kept - 8));
        // The data chunk's size field is the last 4 bytes of each header.
        EXPECT_EQ(file.substr(c.header - 4, 4), u32(c.kept));
        EXPECT_EQ(file.substr(c.header), std::string(reinterpret_cast<const char*>(c.chunk.data()), c.kept));
    }
}

TEST_F(WavWriter, AppendCutsWhatLiesBeyondTheHeadersDataAndContinues)
{
    const std::string old = noise(1000), stray = noise(1500, 7), more = noise(100, 9);
    // 1500 bytes trail the data chunk and lie outside it, per its own size.
    write_file(out(), riff(chunk("fmt ", pcm_fmt(2, 8000, 16)) + chunk("data", old)) + stray);
    {
        audio::FileWriterWAV writer(path, true);
        ASSERT_TRUE(writer.is_ok());
        // Opening in append mode cuts the file back to the data chunk's end at once, and counts
        // its 1000 bytes as 250 frames.
        EXPECT_EQ(std::filesystem::file_size(out()), 44u + 1000u);
        EXPECT_EQ(writer.units_written(), 250);
        writer.on_data(chunk_of(more, stereo16));
    }
    EXPECT_EQ(read_file(out()), riff(chunk("fmt ", pcm_fmt(2, 8000, 16)) + chunk("data", old + more)));
}

TEST_F(WavWriter, AppendKeepsAForeignLayoutIntact)
{
    // An "fmt " of 18 bytes and a list chunk move the audio to offset 64;
    // only the sizes may be rewritten, not our own 44-byte layout.
    const std::string list = chunk("LIST", "INFOx" + u16(0) + "y");
    const std::string old = noise(400), more = noise(200, 5);
    const std::string head = chunk("fmt ", pcm_fmt(1, 8000, 16) + u16(0)) + list;
    write_file(out(), riff(head + chunk("data", old)));
    {
        audio::FileWriterWAV writer(path, true);
        writer.on_data(chunk_of(more, { 1, 16, 8000 }));
    }
    EXPECT_EQ(read_file(out()), riff(head + chunk("data", old + more)));
}

// One more 256-byte block of 500 samples lifts the fact count from 500 to 1000.
TEST_F(WavWriter, AppendUpdatesTheFactCount)
{
    const std::string old = noise(256), more = noise(256, 4);
    const std::string fmt = chunk("fmt ", adpcm_fmt(1, 8000, 256, 500, 7, standard_pairs()));
    write_file(out(), riff(fmt + fact(500) + chunk("data", old)));
    {
        audio::FileWriterADPCM writer(path, true);
        ASSERT_TRUE(writer.is_ok());
        writer.on_data(chunk_of(more, adpcm_mono, 256));
    }
    EXPECT_EQ(read_file(out()), riff(fmt + fact(1000) + chunk("data", old + more)));
}

// The reader accepts a fact chunk after the data, yet the appending writer refuses such a file; in
// every case it must leave the file byte for byte as it was, whatever chunks follow.
TEST_F(WavWriter, AppendRefusesAFileItCannotContinue)
{
    const std::string fmt = chunk("fmt ", adpcm_fmt(1, 8000, 256, 500, 7, standard_pairs()));
    struct Case {
        const char* name;
        Kind kind;
        std::string file;
    };
    const Case cases[] = {
        { "not a wav file", Kind::PCM, "ID3\x03" + noise(500) },
        { "adpcm into a pcm file", Kind::ADPCM, riff(chunk("fmt ", pcm_fmt(1, 8000, 16)) + chunk("data", noise(512))) },
        { "fact after the data", Kind::ADPCM, riff(fmt + chunk("data", noise(256)) + fact(500)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(out(), c.file);
        {
            auto writer = make_writer(c.kind, path, true);
            EXPECT_FALSE(writer->is_ok());
            writer->on_data(chunk_of(noise(256), adpcm_mono, 256));
            writer->on_data(chunk_of(noise(100), { 1, 16, 8000 }));
        }
        EXPECT_EQ(read_file(out()), c.file);
    }
}

TEST_F(WavWriter, FactoryMakesTheWavRowsByExactName)
{
    // Each WAV row builds a pipeline, its writer is ok, and it reports back the very name asked
    // for.
    for (const char16_t* name : { u"PCM", u"ADPCM", u"GSM" }) {
        auto pipeline = audio::WriterFactory::standard().make(u"\\x.wav", name, 1, 16, 8000, 0, true);
        ASSERT_NE(pipeline, nullptr) << text::to_utf8(name);
        EXPECT_TRUE(pipeline->is_writer_ok());
        EXPECT_EQ(pipeline->format_name(), name);
    }
    // Names match case by case, and "WAV" names no row.
    for (const char16_t* name : { u"Adpcm", u"gsm", u"WAV" })
        EXPECT_EQ(audio::WriterFactory::standard().make(u"\\x.wav", name, 1, 16, 8000, 0, true), nullptr);
}

TEST_F(WavWriter, GsmPipelineCodesEvery320SamplesIntoOneBlock)
{
    // 1920 bytes of mono 16-bit are 960 samples, exactly three blocks of 320.
    std::string pcm = noise(640 * 3, 11);
    {
        auto pipeline = audio::WriterFactory::standard().make(path, u"GSM", 1, 16, 8000, 0, false);
        ASSERT_NE(pipeline, nullptr);
        audio::AudioChunk chunk = chunk_of(pcm.substr(0, 1000), { 1, 16, 8000 });
        // 1000 bytes end inside the second block; the rest completes the third.
        pipeline->input().stage().on_data(chunk);
        pipeline->input().stage().on_data(chunk_of(pcm.substr(1000), { 1, 16, 8000 }));
    }
    const std::string file = read_file(out());
    // A 60-byte header and three 65-byte blocks.
    EXPECT_EQ(file.size(), 60u + 3 * 65);
    // Offset 48 is the fact count: 12 bytes of RIFF header, 28 of fmt chunk and 8 of fact chunk
    // header come before it; 960 is every sample written.
    EXPECT_EQ(file.substr(48, 4), u32(960));
}

}
