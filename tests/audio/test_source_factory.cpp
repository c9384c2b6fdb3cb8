// Opening files for playback: the readers in their fixed order, the decoder
// behind the block-coded ones, and a seek that must not replay what the
// decoder still carried.
#include "audio/RecordPipeline.h"
#include "audio/SourceFactory.h"
#include "audio/StageLink.h"
#include "audio/WriterFactory.h"
#include "tests/audio/AudioTestStages.h"
#include "tests/audio/test_wav_fixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Pulls from a source's output as the player does.
class Puller : public audio::AudioStage {
public:
    ~Puller() override { unlink(); }
    void on_data(const audio::AudioChunk&) override { }
    audio::AudioChunk get_data(int32_t) override { return {}; }
};

class PlaybackSource : public test::DeviceFixture {
protected:
    // Records speech-like sound through the writer of a format.
    std::vector<int16_t> record(const String& path, const char16_t* format, int seconds = 1)
    {
        auto samples = test::speech_like(static_cast<size_t>(8000 * seconds), 8000);
        auto pipeline = audio::WriterFactory::standard().make(path, format, 1, 16, 8000, 0, false);
        EXPECT_TRUE(pipeline);
        test::ChunkSource feeder({ test::chunk_of(samples, test::mono16(8000)) });
        audio::connect(feeder.output(), pipeline->input());
        audio::StageOutput& out = feeder.output();
        out.feed(feeder.get_data(0));
        audio::connect(out, nullptr);
        return samples;
    }
    static std::vector<int16_t> pull_all(audio::PlaybackSource& source, int32_t frames = 512)
    {
        Puller puller;
        audio::connect(source.output(), puller.input());
        std::vector<int16_t> all;
        for (;;) {
            auto chunk = puller.input().pull(frames);
            if (chunk.is_empty())
                break;
            auto part = test::samples_of(chunk);
            all.insert(all.end(), part.begin(), part.end());
        }
        audio::connect(source.output(), nullptr);
        return all;
    }
};

TEST_F(PlaybackSource, EachWaveFormatOpensWithItsReaderAndDecoder)
{
    struct Case {
        const char16_t* format;
        const char* file;
    };
    for (const Case& c : { Case { u"PCM", "pcm.wav" }, Case { u"ADPCM", "adpcm.wav" }, Case { u"GSM", "gsm.wav" } }) {
        SCOPED_TRACE(c.file);
        const String path = u"\\" + text::from_utf8(c.file);
        const auto samples = record(path, c.format);
        auto source = audio::SourceFactory::standard().make(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->format_name(), c.format);
        EXPECT_EQ(source->bits_per_sample(), 16);
        EXPECT_EQ(source->sample_rate(), 8000);
        EXPECT_NEAR(source->duration(), 1.0, 0.05);
        const auto heard = pull_all(*source);
        // The lossy formats give the same length (whole blocks) of sound.
        EXPECT_GE(heard.size(), samples.size());
        if (String(c.format) == u"PCM") {
            EXPECT_EQ(heard, samples);
        }
    }
    write_file(host("junk.wav"), "RIFF\x04\x00\x00\x00WAVE");
    EXPECT_FALSE(audio::SourceFactory::standard().make(u"\\junk.wav"));
    EXPECT_FALSE(audio::SourceFactory::standard().make(u"\\missing.wav"));
}

TEST_F(PlaybackSource, TheFirstReaderThatAcceptsWinsAndLaterOnesAreNotTried)
{
    record(u"\\pcm.wav", u"PCM");
    std::vector<std::string> tried;
    auto refusing = [&](StringView) -> std::unique_ptr<audio::PlaybackSource> {
        tried.push_back("refusing");
        return nullptr;
    };
    auto accepting = [&](StringView name) {
        tried.push_back("accepting");
        return audio::SourceFactory::standard().make(name);
    };
    auto never = [&](StringView) -> std::unique_ptr<audio::PlaybackSource> {
        tried.push_back("never");
        return nullptr;
    };
    audio::SourceFactory factory({ refusing, accepting, never });
    EXPECT_TRUE(factory.make(u"\\pcm.wav"));
    EXPECT_EQ(tried, (std::vector<std::string> { "refusing", "accepting" }));
}

TEST_F(PlaybackSource, SeekingDropsWhatTheDecoderStillCarried)
{
    // ADPCM blocks decode on their own, so a seek must give exactly the
    // samples of the block it lands in.
    {
        record(u"\\coded.wav", u"ADPCM", 2);
        auto source = audio::SourceFactory::standard().make(u"\\coded.wav");
        ASSERT_TRUE(source);
        const auto whole = pull_all(*source);
        source->seek(0.0);
        // A small pull leaves most of a decoded block in the carry.
        Puller puller;
        audio::connect(source->output(), puller.input());
        const auto first = test::samples_of(puller.input().pull(10));
        source->seek(1.0);
        const auto after_seek = test::samples_of(puller.input().pull(10));
        audio::connect(source->output(), nullptr);
        ASSERT_EQ(first.size(), 10u);
        EXPECT_EQ(first, std::vector<int16_t>(whole.begin(), whole.begin() + 10));
        ASSERT_EQ(after_seek.size(), 10u);
        // Not the 10 samples after the first ones, but sound from about 1 s on.
        EXPECT_NE(after_seek, std::vector<int16_t>(whole.begin() + 10, whole.begin() + 20));
        const auto at = std::search(whole.begin() + 7000, whole.end(), after_seek.begin(), after_seek.end());
        EXPECT_NE(at, whole.end());
    }
}

}
