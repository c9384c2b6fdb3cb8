// The duration counter, the record pipeline and the writer factory.
#include "audio/DurationCounter.h"
#include "audio/RecordPipeline.h"
#include "audio/StageLink.h"
#include "audio/WriterFactory.h"

#include "tests/audio/AudioTestStages.h"

#include <gtest/gtest.h>
#include <memory>

using audio::AudioChunk;
using audio::AudioFormat;

namespace {

// One case: a format given as channels, bits per sample and sample rate, the bytes of one chunk,
// and the seconds that chunk should add.
struct DurationCase {
    AudioFormat format;
    size_t bytes;
    double seconds;
};

class DurationCounting : public ::testing::TestWithParam<DurationCase> { };

// Each chunk adds its frames over the sample rate. Two equal chunks must give twice the seconds,
// and both must still reach the sink.
TEST_P(DurationCounting, AddsFramesOverSampleRateAndPassesChunksOn)
{
    audio::DurationCounter counter;
    test::ChunkCollector sink;
    audio::connect(counter.output(), sink.input());
    AudioChunk chunk(GetParam().bytes, GetParam().format);
    counter.on_data(chunk);
    EXPECT_DOUBLE_EQ(counter.seconds(), GetParam().seconds);
    counter.on_data(chunk);
    EXPECT_DOUBLE_EQ(counter.seconds(), 2 * GetParam().seconds);
    ASSERT_EQ(sink.chunks().size(), 2u);
    // Comparing data() checks that the chunk handed on refers to the same bytes as the one sent
    // in.
    EXPECT_EQ(sink.chunks()[0].data(), chunk.data());
    counter.reset();
    EXPECT_EQ(counter.seconds(), 0.0);
}

// Worked cases: 17640 bytes of mono 16-bit are 8820 frames, 0.2 s at 44100. The same bytes in
// stereo are 4410 frames, 0.1 s. A zero rate and an all-zero format must give 0.0.
INSTANTIATE_TEST_SUITE_P(Formats, DurationCounting,
    ::testing::Values(DurationCase { { 1, 16, 44100 }, 17640, 0.2 }, DurationCase { { 1, 16, 22050 }, 8820, 0.2 },
        DurationCase { { 1, 8, 8000 }, 1600, 0.2 }, DurationCase { { 2, 16, 44100 }, 17640, 0.1 },
        DurationCase { { 1, 16, 0 }, 17640, 0.0 }, DurationCase { { 0, 0, 0 }, 0, 0.0 }));

// Stand-ins for an encoder and a writer that write down what happens to them.
using Journal = std::vector<std::string>;

// Its destructor pushes one last 1-byte chunk downstream between two journal entries, so the test
// sees whether the writer gets the flush before the encoder is gone.
class FakeEncoder : public audio::PushFilter {
public:
    explicit FakeEncoder(Journal& journal)
        : m_journal(journal)
    {
    }
    ~FakeEncoder() override
    {
        m_journal.push_back("encoder flush");
        m_output.feed(AudioChunk(1, { 1, 8, 8000 }));
        m_journal.push_back("encoder gone");
    }

protected:
    AudioChunk transform(const AudioChunk& chunk) override
    {
        m_journal.push_back("encode " + std::to_string(chunk.length()));
        // Keeps the first half of each chunk, so an 8-byte input reaches the writer as "write 4".
        return chunk.sub_view(0, chunk.length() / 2);
    }

private:
    Journal& m_journal;
};

class FakeWriter : public audio::FileWriter {
public:
    FakeWriter(Journal& journal, const audio::WriterParams& params)
        : m_journal(journal)
    {
        m_journal.push_back("writer " + text::to_utf8(params.file_name) + " " + std::to_string(params.sample_rate));
    }
    ~FakeWriter() override { m_journal.push_back("writer finalise"); }
    void on_data(const AudioChunk& chunk) override { m_journal.push_back("write " + std::to_string(chunk.length())); }
    bool is_ok() override { return true; }

private:
    Journal& m_journal;
};

// The "mp3" entry puts the encoder before the writer and "PCM" has no encoder. The "broken"
// entry's writer maker returns null.
audio::WriterFactory fake_factory(Journal& journal)
{
    // Both makers capture the journal by reference, so it must outlive the factory and every
    // pipeline made from it.
    auto writer = [&journal](const audio::WriterParams& p) { return std::make_unique<FakeWriter>(journal, p); };
    auto encoder = [&journal](const audio::WriterParams&) { return std::make_unique<FakeEncoder>(journal); };
    return audio::WriterFactory({
        { u"mp3", encoder, writer },
        { u"PCM", nullptr, writer },
        { u"broken", nullptr, [](const audio::WriterParams&) { return std::unique_ptr<audio::FileWriter>(); } },
    });
}

TEST(WriterFactory, StandardFactoryRefusesUnknownAndMiscasedNames)
{
    const auto& factory = audio::WriterFactory::standard();
    // Miscased, padded, empty and unknown names must all be refused. Each name is streamed so a
    // failure shows which one.
    for (const String name : { u"Mp3", u"WAV", u"MP3", u"pcm", u"Vorbis", u"MPC", u"", u"mp3 " })
        EXPECT_EQ(factory.make(u"\\x", name, 1, 16, 44100, 64, true), nullptr) << text::to_utf8(name);
}

TEST(WriterFactory, NamesCompareExactly)
{
    Journal journal;
    auto factory = fake_factory(journal);
    EXPECT_NE(factory.make(u"\\a.mp3", u"mp3", 1, 16, 44100, 64, true), nullptr);
    for (const String name : { u"Mp3", u"MP3", u"WAV", u"pcm", u"ADPCM" })
        EXPECT_EQ(factory.make(u"\\a", name, 1, 16, 44100, 64, true), nullptr) << text::to_utf8(name);
    // A writer maker that returns null makes the factory return null instead of a pipeline.
    EXPECT_EQ(factory.make(u"\\a", u"broken", 1, 16, 44100, 64, true), nullptr);
}

TEST(WriterFactory, PipelineFeedsEncoderIntoWriterAndFlushesBeforeFinalising)
{
    Journal journal;
    auto factory = fake_factory(journal);
    auto pipeline = factory.make(u"\\note.mp3", u"mp3", 1, 16, 22050, 32, true);
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->format_name(), u"mp3");
    EXPECT_TRUE(pipeline->is_writer_ok());
    audio::DurationCounter upstream;
    audio::connect(upstream.output(), pipeline->input());
    upstream.on_data(AudioChunk(8, test::mono16(22050)));
    // Upstream is detached before the pipeline goes, so nothing pushes into stages being
    // destroyed.
    audio::connect(upstream.output(), nullptr);
    pipeline.reset();
    // The writer is made first. On destruction the encoder flushes and is gone before the writer
    // finalises, so the flushed byte is written.
    EXPECT_EQ(journal, (Journal { "writer \\note.mp3 22050", "encode 8", "write 4", "encoder flush", "write 1",
                           "encoder gone", "writer finalise" }));
}

TEST(WriterFactory, WithoutEncoderTheWriterIsTheInput)
{
    Journal journal;
    auto factory = fake_factory(journal);
    auto pipeline = factory.make(u"\\note.wav", u"PCM", 1, 16, 8000, 0, false);
    ASSERT_NE(pipeline, nullptr);
    audio::DurationCounter upstream;
    audio::connect(upstream.output(), pipeline->input());
    upstream.on_data(AudioChunk(6, test::mono16(8000)));
    audio::connect(upstream.output(), nullptr);
    pipeline.reset();
    // Without an encoder the 6 bytes reach the writer unchanged.
    EXPECT_EQ(journal, (Journal { "writer \\note.wav 8000", "write 6", "writer finalise" }));
}

}
