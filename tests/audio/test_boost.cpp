// The boost stage: its curves, pass-through cases, holding back, the gains
// reached by lone peaks, the fallback without dominant peaks, and integrity
// of the sample stream.
#include "audio/BoostStage.h"
#include "audio/StageLink.h"

#include "tests/audio/AudioTestStages.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

using audio::AudioChunk;
using audio::BoostCurve;
using audio::BoostStage;

namespace {

// setting is null when only the factor itself is under test; the rest are the expected curve
// points and ceiling.
struct CurveCase {
    const char16_t* setting;
    int32_t factor;
    int32_t x1, y1, x2, y2, x3, ceiling;
};

class BoostCurves : public ::testing::TestWithParam<CurveCase> { };

TEST_P(BoostCurves, FollowFromTheFactor)
{
    const auto& c = GetParam();
    // The setting lookup is checked only when a setting string is given; the curve checks run for
    // every case.
    if (c.setting) {
        EXPECT_EQ(BoostStage::factor_for_setting(c.setting), c.factor);
    }
    BoostCurve curve(c.factor);
    EXPECT_EQ(curve.x1(), c.x1);
    EXPECT_EQ(curve.y1(), c.y1);
    EXPECT_EQ(curve.x2(), c.x2);
    EXPECT_EQ(curve.y2(), c.y2);
    EXPECT_EQ(curve.x3(), c.x3);
    EXPECT_EQ(curve.ceiling(), c.ceiling);
    // Full scale stays full scale, and the curve never falls.
    EXPECT_EQ(curve.out(32768), 32768 * BoostCurve::unity);
    // ASSERT stops at the first level whose output falls below the one before it and reports that
    // level.
    for (int32_t a = 1; a <= 32768; ++a)
        ASSERT_GE(curve.out(a), curve.out(a - 1)) << a;
}

// Boost1, Boost2 and Boost3 give factors 2, 4 and 8. "boost3" and an empty string fall back to 1
// like BoostOff, so the lookup distinguishes case. The knee y2 climbs 2000, 3250, 5750 while x3
// falls 30000, 16000, 8687, 5031.
INSTANTIATE_TEST_SUITE_P(Settings, BoostCurves,
    ::testing::Values(CurveCase { u"BoostOff", 1, 750, 750, 2000, 2000, 30000, 30000 },
        CurveCase { u"Boost1", 2, 750, 750, 2000, 2000, 16000, 30000 },
        CurveCase { u"Boost2", 4, 750, 750, 2000, 3250, 8687, 30000 },
        CurveCase { u"Boost3", 8, 750, 750, 2000, 5750, 5031, 30000 },
        CurveCase { u"boost3", 1, 750, 750, 2000, 2000, 30000, 30000 },
        CurveCase { u"", 1, 750, 750, 2000, 2000, 30000, 30000 },
        // Factors outside the settings: below 1 acts as 1, a knee above the
        // ceiling is pulled back onto it.
        CurveCase { nullptr, 0, 750, 750, 2000, 2000, 30000, 30000 },
        CurveCase { nullptr, 100, 750, 750, 1335, 30000, 1335, 30000 }));

// A boost stage at a factor with a collector behind it.
struct Rig {
    explicit Rig(int32_t factor)
    {
        // The factor is set before the output is connected, so the collector only ever sees the
        // configured stage.
        boost.set_factor(factor);
        audio::connect(boost.output(), sink.input());
    }
    BoostStage boost;
    test::ChunkCollector sink;
};

std::vector<int16_t> silence(size_t count)
{
    return std::vector<int16_t>(count, 0);
}

// Silence, one half-wave peaking at peak (a half sine of 41 samples), silence.
std::vector<int16_t> lone_half_wave(int32_t peak, size_t before, size_t after)
{
    std::vector<int16_t> s = silence(before);
    const double pi = 3.14159265358979323846;
    // k runs from 1 to 39. k = 20 gives sin(pi/2) = 1, so the largest sample equals peak exactly.
    for (int k = 1; k < 40; ++k)
        s.push_back(static_cast<int16_t>(std::lround(peak * std::sin(pi * k / 40.0))));
    auto tail = silence(after);
    s.insert(s.end(), tail.begin(), tail.end());
    return s;
}

int32_t extreme(const std::vector<int16_t>& s)
{
    // Keeps the sign of the sample with the largest magnitude, taking the first one on a tie, so
    // negative peaks can be checked as negative values.
    int32_t best = 0;
    for (int16_t v : s)
        if (std::abs(v) > std::abs(best))
            best = v;
    return best;
}

TEST(BoostStage, FactorOnePassesBytesUnchangedAndHoldsNothing)
{
    Rig rig(1);
    auto input = test::chunk_of(test::speech_like(3000, 8000), test::mono16(8000));
    rig.boost.on_data(input);
    ASSERT_EQ(rig.sink.chunks().size(), 1u);
    EXPECT_EQ(test::bytes_of(rig.sink.chunks()[0]), test::bytes_of(input));
    EXPECT_EQ(rig.boost.carried_bytes(), 0u);
}

struct PassCase {
    const char* name;
    audio::AudioFormat format;
};

class BoostPassesThrough : public ::testing::TestWithParam<PassCase> { };

TEST_P(BoostPassesThrough, OtherFormatsUnchanged)
{
    // Factor 8 is the strongest setting, yet stereo, 8-bit and zero-rate chunks still come out
    // byte for byte with their format unchanged.
    Rig rig(8);
    auto samples = test::speech_like(4000, 8000, 3, 0.05);
    AudioChunk input(samples.data(), samples.size() * 2, GetParam().format);
    rig.boost.on_data(input);
    ASSERT_EQ(rig.sink.chunks().size(), 1u);
    EXPECT_EQ(test::bytes_of(rig.sink.chunks()[0]), test::bytes_of(input));
    EXPECT_EQ(rig.sink.chunks()[0].format(), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Formats, BoostPassesThrough,
    ::testing::Values(PassCase { "stereo", { 2, 16, 8000 } }, PassCase { "eight_bit", { 1, 8, 8000 } },
        PassCase { "no_rate", { 1, 16, 0 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoostStage, HoldsBackShortSilenceUntilADominantPeakIsFound)
{
    Rig rig(2);
    rig.boost.on_data(test::chunk_of(silence(700), test::mono16(8000)));
    EXPECT_TRUE(rig.sink.chunks().empty());
    EXPECT_EQ(rig.boost.carried_bytes(), 1400u);
    // 1400 samples now wait, more than the 800 of 100 ms: in silence every
    // sample is a dominant (zero) peak, so output resumes.
    rig.boost.on_data(test::chunk_of(silence(700), test::mono16(8000)));
    auto out = rig.sink.all_samples();
    EXPECT_GT(out.size(), 0u);
    // Samples sent out plus samples still held equal the 1400 sent in, so none were lost or
    // duplicated; the silence stays zero.
    EXPECT_EQ(out.size() + rig.boost.carried_bytes() / 2, 1400u);
    EXPECT_EQ(extreme(out), 0);
}

TEST(BoostStage, WithoutDominantPeaksWaitsASecondThenPassesUnscaled)
{
    // A wave whose every half-wave is louder than the one before: no peak
    // dominates the 100 ms after it, so nothing can be scaled.
    const int32_t rate = 8000;
    std::vector<int16_t> rising;
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 12000; ++k)
        rising.push_back(static_cast<int16_t>((100 + k * 2) * std::sin(2 * pi * k / 40.0 + 0.3)));
    Rig rig(4);
    size_t sent = 0;
    // Chunks of 1000 samples are sent until sent exceeds 8000 (one second at 8000 Hz), which makes
    // 9 chunks. Nothing may come out after any of the first 8.
    while (sent <= static_cast<size_t>(rate)) {
        std::vector<int16_t> part(rising.begin() + sent, rising.begin() + sent + 1000);
        rig.boost.on_data(test::chunk_of(part, test::mono16(rate)));
        sent += 1000;
        if (sent <= static_cast<size_t>(rate)) {
            EXPECT_TRUE(rig.sink.chunks().empty()) << "output before a second was waiting, at " << sent;
        }
    }
    auto out = rig.sink.all_samples();
    ASSERT_GT(out.size(), 0u);
    // The output matches a prefix of the input exactly, which shows the fallback passes samples
    // through unscaled.
    EXPECT_EQ(out, std::vector<int16_t>(rising.begin(), rising.begin() + out.size()));
}

struct PeakCase {
    const char* name;
    int32_t factor;
    int32_t peak;
    int32_t expected;
    int32_t tolerance;
};

class LonePeak : public ::testing::TestWithParam<PeakCase> { };

TEST_P(LonePeak, ComesOutAtTheCurvesOutput)
{
    const auto& c = GetParam();
    Rig rig(c.factor);
    // The input is 4000 + 39 + 12000 = 16039 samples, sent in 1600-sample parts, the last of them
    // 39 samples long.
    auto input = lone_half_wave(c.peak, 4000, 12000);
    for (size_t at = 0; at < input.size(); at += 1600) {
        std::vector<int16_t> part(input.begin() + at, input.begin() + std::min(input.size(), at + 1600));
        rig.boost.on_data(test::chunk_of(part, test::mono16(8000)));
    }
    auto out = rig.sink.all_samples();
    // More than 4100 samples out means the half-wave, which starts after sample 4000, has been
    // released.
    ASSERT_GT(out.size(), 4100u);
    EXPECT_NEAR(extreme(out), c.expected, c.tolerance);
}

// boost3_2000 lands on the factor-8 knee (2000, 5750) from the curve table. 500 lies below x1 =
// 750, where every listed curve has y1 = x1, and comes out unchanged. Full scale may come out up
// to 300 short.
INSTANTIATE_TEST_SUITE_P(Peaks, LonePeak,
    ::testing::Values(PeakCase { "boost1_8000", 2, 8000, 14000, 0 }, PeakCase { "boost1_minus_8000", 2, -8000, -14000, 0 },
        PeakCase { "boost3_2000", 8, 2000, 5750, 0 }, PeakCase { "boost3_full_scale", 8, 32767, 32767, 300 },
        PeakCase { "boost2_500", 4, 500, 500, 0 }, PeakCase { "off_8000", 1, 8000, 8000, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoostStage, SpeechKeepsEverySampleInOrderAndNeverFlipsSign)
{
    for (int32_t factor : { 2, 4, 8 }) {
        Rig rig(factor);
        auto input = test::speech_like(8000 * 6, 8000, 11, 0.8);
        std::mt19937 random(5);
        size_t at = 0;
        while (at < input.size()) {
            // Chunk sizes run from 200 to 3199 samples with a fixed seed, so chunk boundaries fall
            // at varied but repeatable places.
            const size_t n = std::min(input.size() - at, size_t(200 + random() % 3000));
            rig.boost.on_data(test::chunk_of(std::vector<int16_t>(input.begin() + at, input.begin() + at + n),
                test::mono16(8000)));
            at += n;
        }
        // Flushed so the held tail comes out and the output can be compared sample by sample with
        // the whole input.
        rig.boost.flush();
        auto out = rig.sink.all_samples();
        ASSERT_EQ(out.size(), input.size()) << "factor " << factor;
        size_t raised = 0;
        for (size_t k = 0; k < out.size(); ++k) {
            ASSERT_FALSE((input[k] > 0 && out[k] < 0) || (input[k] < 0 && out[k] > 0)) << "sample " << k;
            raised += std::abs(out[k]) > std::abs(input[k]);
        }
        // More than a quarter of the samples must grow in magnitude, so a stage that passed
        // everything through unchanged would fail.
        EXPECT_GT(raised, out.size() / 4) << "factor " << factor << " hardly boosted";
    }
}

TEST(BoostStage, SaturatesInsteadOfWrappingAround)
{
    // A slow half-wave whose tail, beyond the searched part, is far louder
    // than its peak: the peak's gain applied to the tail exceeds full scale.
    std::vector<int16_t> s = silence(10);
    // Indexes 10 to 2199 hold 2000, 2200 to 2509 hold 32000 and 2510 to 2999 hold -1000.
    s.resize(2200, 2000);
    s.resize(2510, 32000);
    s.resize(3000, -1000);
    Rig rig(8);
    rig.boost.on_data(test::chunk_of(s, test::mono16(8000)));
    auto out = rig.sink.all_samples();
    ASSERT_GE(out.size(), 2510u);
    // 2000 maps to 5750, the factor-8 knee. The same gain on the 32000 tail would pass 32767, and
    // sample 2300 shows it pinned there rather than wrapped negative.
    EXPECT_EQ(out[100], 5750);
    EXPECT_EQ(out[2300], 32767);
}

TEST(BoostStage, FlushAndFormatChangesReleaseTheCarryInOrder)
{
    Rig rig(2);
    rig.boost.on_data(test::chunk_of(silence(700), test::mono16(8000)));
    AudioChunk stereo(400, audio::AudioFormat { 2, 16, 8000 });
    stereo.fill(3);
    // The format change releases the 1400 held mono bytes first, in their own format. The stereo
    // chunk then passes as the same memory, with an equal data pointer.
    rig.boost.on_data(stereo);
    auto chunks = rig.sink.chunks();
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].length(), 1400u);
    EXPECT_EQ(chunks[0].format(), test::mono16(8000));
    EXPECT_EQ(chunks[1].data(), stereo.data());
    EXPECT_EQ(rig.boost.carried_bytes(), 0u);

    rig.boost.on_data(test::chunk_of(silence(300), test::mono16(8000)));
    // The 300 silent samples are held until flush releases them as a third chunk.
    rig.boost.flush();
    EXPECT_EQ(rig.sink.chunks().size(), 3u);
    EXPECT_EQ(rig.boost.carried_bytes(), 0u);
}

std::vector<int16_t> sine(size_t count, double amplitude)
{
    const double pi = 3.14159265358979323846;
    std::vector<int16_t> s(count);
    for (size_t k = 0; k < count; ++k)
        s[k] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * pi * double(k) / 40.0 + 0.3)));
    return s;
}

TEST(BoostStage, ResetReturnsToTheFreshState)
{
    // A loud wave leaves samples in the carry and a loud previous peak; both
    // would shape what follows if reset kept them.
    Rig used(8);
    used.boost.on_data(test::chunk_of(sine(2000, 20000), test::mono16(8000)));
    ASSERT_GT(used.boost.carried_bytes(), 0u);
    used.boost.reset();
    EXPECT_EQ(used.boost.carried_bytes(), 0u);
    const size_t before = used.sink.all_samples().size();
    used.boost.on_data(test::chunk_of(sine(4000, 1000), test::mono16(8000)));
    auto after_reset = used.sink.all_samples();
    // Drops the output produced before the reset, so only what follows it is compared with a fresh
    // stage.
    after_reset.erase(after_reset.begin(), after_reset.begin() + before);

    Rig fresh(8);
    fresh.boost.on_data(test::chunk_of(sine(4000, 1000), test::mono16(8000)));
    EXPECT_EQ(after_reset, fresh.sink.all_samples());
    // A 1000-amplitude wave comes out near 1750 on both stages, which shows the earlier loud peak
    // no longer shapes the gain.
    EXPECT_NEAR(extreme(after_reset), 1750, 10);
}

TEST(BoostStage, PullingBoostsAndReleasesTheCarryAtTheEnd)
{
    auto input = test::speech_like(8000 * 2, 8000, 2, 0.2);
    std::vector<AudioChunk> parts;
    for (size_t at = 0; at < input.size(); at += 1600)
        parts.push_back(test::chunk_of(std::vector<int16_t>(input.begin() + at, input.begin() + at + 1600), test::mono16(8000)));
    test::ChunkSource source(parts);
    BoostStage boost;
    boost.set_factor(4);
    audio::connect(source.output(), boost.input());
    std::vector<int16_t> out;
    // The loop stops at the first empty chunk, so the stage has to release its held tail before it
    // reports empty; otherwise out.size() would fall short.
    for (AudioChunk c = boost.get_data(1600); !c.is_empty(); c = boost.get_data(1600)) {
        auto part = test::samples_of(c);
        out.insert(out.end(), part.begin(), part.end());
    }
    EXPECT_EQ(out.size(), input.size());
    // At least one sample differs, so the pull path really boosted the audio rather than only
    // copying it.
    EXPECT_NE(out, input);
}

}
