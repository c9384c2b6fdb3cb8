// The boost stage against a plain, slow rendering of the same half-wave pass
// (every window searched sample by sample), over varied signals and chunk
// sizes: the fast dominance search must not change a single sample.
#include "audio/BoostCurve.h"
#include "audio/BoostStage.h"
#include "audio/StageLink.h"

#include "tests/audio/AudioTestStages.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

using audio::BoostCurve;

namespace {

// Magnitude used for every peak and dominance comparison, so a negative and a positive sample of
// equal size count as equal.
int32_t mag(int32_t v) { return std::abs(v); }

// Saturates a scaled sample to the 16-bit range instead of letting it wrap: 20000 scaled by two
// gives 40000, which is stored as 32767.
int16_t clip(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// Largest r <= w - 1 with no sample larger than s[p] in [max(f, p - r), min(n - 1, p + r)].
int32_t slow_radius(const std::vector<int16_t>& s, int32_t p, int32_t f, int32_t w)
{
    const int32_t n = static_cast<int32_t>(s.size());
    int32_t r = 0;
    // The radius grows one sample at a time, and ties do not stop it. Samples left of f are
    // skipped because they lie in a stretch already scaled and emitted.
    while (r < w - 1) {
        const int32_t d = r + 1;
        if ((p - d >= f && mag(s[p - d]) > mag(s[p])) || (p + d <= n - 1 && mag(s[p + d]) > mag(s[p])))
            break;
        r = d;
    }
    return r;
}

// The gain g counts in units of 1/16384: 16384 leaves a sample unchanged and 32768 doubles it
// before clipping.
void scale(std::vector<int16_t>& s, int32_t from, int32_t to, int64_t g)
{
    for (int32_t k = from; k < to; ++k)
        s[k] = clip(s[k] * g / 16384);
}

// Blends from gp at t = 0 towards gn, with the last sample just short of gn. For n = 4, gp = 16384
// and gn = 32768, the sample at t = 2 is multiplied by 1.5. When n is 0 the loop never runs, so no
// division takes place.
void ramp(std::vector<int16_t>& s, int32_t r, int32_t n, int64_t gp, int64_t gn)
{
    for (int32_t t = 0; t < n; ++t)
        s[r + t] = clip(s[r + t] * (gp * (n - t) + gn * t) / (int64_t(n) * 16384));
}

// Returns how many leading samples of s are final. stored carries the last applied peak from one
// call to the next, so the next call ramps from it.
int32_t slow_pass(std::vector<int16_t>& s, int32_t w, int32_t rate, const BoostCurve& curve, int32_t& stored)
{
    const int32_t n = static_cast<int32_t>(s.size());
    const int32_t last = n - w;
    // Nothing can be decided until a whole window follows the earliest candidate peak.
    if (last <= 0)
        return 0;
    // i starts the current half-wave, f starts the stretch not yet scaled, and pv is the peak
    // whose gain that stretch starts from.
    int32_t i = 0, f = 0, pv = stored, end = 0;
    bool found = false;
    // fb_radius starts at -1, so the first completed half-wave always becomes the fallback. The >=
    // test lets a later half-wave win a tie.
    int32_t fb_end = 0, fb_peak = 0, fb_radius = -1;
    while (i < last) {
        int32_t j = i + 1;
        // A half-wave ends at the first sample whose product with its neighbour is not positive,
        // that is, at a sign change or a zero.
        while (j < n && s[j - 1] * s[j] > 0)
            ++j;
        // A half-wave that runs to the end of the buffer may continue in the next chunk.
        if (j >= n)
            break;
        int32_t p = i;
        // The peak is sought only before last, so a full window of samples follows it.
        for (int32_t k = i + 1; k < std::min(j, last); ++k)
            if (mag(s[k]) > mag(s[p]))
                p = k;
        const int32_t peak = s[p];
        const int32_t radius = slow_radius(s, p, f, w);
        if (radius >= fb_radius) {
            fb_radius = radius;
            fb_end = j;
            fb_peak = peak;
        }
        if (radius < w - 1) {
            i = j;
            continue;
        }
        found = true;
        const int64_t gn = curve.gain(peak), gp = curve.gain(pv);
        // A half-wave ending on the final sample takes that sample too, so the returned count
        // covers the whole buffer.
        if (j >= n - 1)
            j = n;
        // For a rising peak the ramp ends at the last zero crossing before the first sample louder
        // than pv, and the new gain applies from there. For a falling peak the old gain holds back
        // to the earliest crossing still within the peak's size, and the ramp runs from that
        // crossing up to i.
        if (mag(pv) < mag(peak)) {
            int32_t c = i;
            for (int32_t k = f + 1; k <= i - 1; ++k) {
                if (s[k] * s[k - 1] <= 0)
                    c = k;
                if (mag(s[k]) > mag(pv))
                    break;
            }
            ramp(s, f, c - f, gp, gn);
            scale(s, c, j, gn);
        } else {
            int32_t u = f;
            for (int32_t k = i - 1; k > f && mag(s[k]) <= mag(peak); --k)
                if (s[k - 1] * s[k] <= 0)
                    u = k;
            scale(s, f, u, gp);
            ramp(s, u, i - u, gp, gn);
            scale(s, i, j, gn);
        }
        pv = peak;
        end = f = i = j;
    }
    if (found) {
        stored = pv;
        return end;
    }
    // With no dominating peak, samples are held until the buffer exceeds one second (rate
    // samples).
    if (n <= rate)
        return 0;
    // fb_end stays 0 only when no half-wave completed; then the whole buffer is released without
    // scaling.
    if (fb_end == 0)
        return n;
    // Fallback samples pass unscaled. The stored peak only ever rises here.
    if (mag(fb_peak) > mag(stored))
        stored = fb_peak;
    return fb_end;
}

// Speech, noise, digital silence, one-bit dither and slow waves, in stretches.
std::vector<int16_t> varied_signal(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<int16_t> s;
    auto speech = test::speech_like(count, 8000, seed, 0.6);
    while (s.size() < count) {
        const int kind = random() % 6;
        // Kind 5 is a wave growing for 1.5 s: no peak dominates the 100 ms
        // after it, so the pass falls back to the widest-dominating one.
        const size_t len = kind == 5 ? 12000 : 200 + random() % 3000;
        const size_t start = s.size();
        for (size_t k = 0; k < len && s.size() < count; ++k) {
            const size_t at = s.size();
            switch (kind) {
            case 0: s.push_back(speech[at]); break;
            case 1: s.push_back(static_cast<int16_t>(int(random() % 401) - 200)); break;
            case 2: s.push_back(0); break;
            case 3: s.push_back(static_cast<int16_t>(int(random() % 3) - 1)); break;
            // A square wave whose level flips every 700 samples, counted from the start of the
            // whole signal.
            case 4: s.push_back(static_cast<int16_t>((at / 700) % 2 ? 9000 : -12000)); break;
            default: {
                const double grow = 100.0 + 2.0 * double(at - start) + double(random() % 300);
                s.push_back(static_cast<int16_t>(grow * std::sin(double(at) * 0.17)));
                break;
            }
            }
        }
    }
    return s;
}

TEST(BoostReference, MatchesTheSlowPassSampleForSample)
{
    // A window of 800 samples is 100 ms at 8000 Hz.
    const int32_t rate = 8000, window = rate / 10;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        for (int32_t factor : { 2, 8 }) {
            const auto input = varied_signal(60000, seed);
            audio::BoostStage boost;
            test::ChunkCollector sink;
            boost.set_factor(factor);
            audio::connect(boost.output(), sink.input());

            BoostCurve curve(factor);
            std::vector<int16_t> carry, expected;
            int32_t stored = 0;
            std::mt19937 random(seed * 31);
            // Chunk sizes of 100 to 3099 samples are drawn independently of the signal's
            // stretches. The reference gets the same chunks through carry, so both sides see the
            // same boundaries.
            for (size_t at = 0; at < input.size();) {
                const size_t len = std::min(input.size() - at, size_t(100 + random() % 3000));
                std::vector<int16_t> part(input.begin() + at, input.begin() + at + len);
                at += len;
                boost.on_data(test::chunk_of(part, test::mono16(rate)));
                carry.insert(carry.end(), part.begin(), part.end());
                const int32_t ready = slow_pass(carry, window, rate, curve, stored);
                expected.insert(expected.end(), carry.begin(), carry.begin() + ready);
                carry.erase(carry.begin(), carry.begin() + ready);
            }
            auto got = sink.all_samples();
            ASSERT_EQ(got.size(), expected.size()) << "seed " << seed << " factor " << factor;
            for (size_t k = 0; k < got.size(); ++k)
                ASSERT_EQ(got[k], expected[k]) << "sample " << k << " seed " << seed << " factor " << factor;
            // Each held-back 16-bit sample accounts for two bytes.
            EXPECT_EQ(boost.carried_bytes(), carry.size() * 2);
        }
    }
}

}
