// Row operators: the per-pixel rules, the five row operations and the
// selection of cache and dim operators.
#include "skin/PixelOp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using skin::Pixel;
using skin::PixelOpKind;

constexpr Pixel white = 0xFFFF;
constexpr Pixel key = 0xF81F;

struct RuleCase {
    const char* name;
    // make builds a fresh operator; d and s are one destination pixel and one source pixel.
    std::unique_ptr<skin::PixelOp> (*make)();
    Pixel d;
    Pixel s;
    Pixel expected;
};

// Fits make_pixel_op to the factory pointer type that RuleCase holds.
template<PixelOpKind K>
std::unique_ptr<skin::PixelOp> plain() { return skin::make_pixel_op(K); }

std::unique_ptr<skin::PixelOp> fill_red() { return skin::make_fill_op({ 255, 0, 0, 255 }); }
std::unique_ptr<skin::PixelOp> half_tint() { return skin::make_tint_op(128, 256, 0); }
std::unique_ptr<skin::PixelOp> half_tint_over() { return skin::make_tint_over_op(128, 128, 128); }
std::unique_ptr<skin::PixelOp> dim1() { return skin::make_dim_op(1); }
std::unique_ptr<skin::PixelOp> dim2() { return skin::make_dim_op(2); }
std::unique_ptr<skin::PixelOp> dim8() { return skin::make_dim_op(8); }
std::unique_ptr<skin::PixelOp> dim0() { return skin::make_dim_op(0); }
std::unique_ptr<skin::PixelOp> dim16() { return skin::make_dim_op(16); }

// 0x7BEF is white with each channel halved (15, 31, 15), and 0x39E7 is white quartered (7, 15, 7).
// In "half adds to source", 0x0842 halved is 0x0021, which is added to 0x0801. In every blend case
// here the source lacks bit 0x0020, and every replace case has it; text_mark sets that bit on a
// changed pixel. The tint takes red, green and blue in 256ths, so 128, 256, 0 turns white into
// 0x7FE0; tint over ors 0x7BEF into 0x8000, giving 0xFBEF.
const RuleCase rule_cases[] = {
    { "copy replaces", plain<PixelOpKind::copy>, 0x1234, key, key },
    { "key keeps under key", plain<PixelOpKind::key>, 0x1234, key, 0x1234 },
    { "key copies others", plain<PixelOpKind::key>, 0x1234, 0x0001, 0x0001 },
    { "quarter keeps under key", plain<PixelOpKind::key_quarter>, 0x1234, key, 0x1234 },
    { "quarter opaque replaces", plain<PixelOpKind::key_quarter>, white, 0x0020, 0x0020 },
    { "quarter black over white", plain<PixelOpKind::key_quarter>, white, 0x0000, 0x39E7 },
    { "half keeps under key", plain<PixelOpKind::key_half>, 0x1234, key, 0x1234 },
    { "half black over white", plain<PixelOpKind::key_half>, white, 0x0000, 0x7BEF },
    { "half opaque replaces", plain<PixelOpKind::key_half>, white, 0x0820, 0x0820 },
    { "half adds to source", plain<PixelOpKind::key_half>, 0x0842, 0x0801, 0x0801 + 0x0021 },
    { "three quarters black over white", plain<PixelOpKind::key_three_quarters>, white, 0x0000, 0x39E7 + 0x7BEF },
    { "three quarters opaque replaces", plain<PixelOpKind::key_three_quarters>, white, 0x0020, 0x0020 },
    { "opaque only takes opaque", plain<PixelOpKind::opaque_only>, 0x1234, 0x0020, 0x0020 },
    { "opaque only skips translucent", plain<PixelOpKind::opaque_only>, 0x1234, 0x0000, 0x1234 },
    { "opaque only skips key", plain<PixelOpKind::opaque_only>, 0x1234, key, 0x1234 },
    { "fill writes its colour", fill_red, 0x1234, 0x4321, 0xF800 },
    { "text mark keeps unchanged", plain<PixelOpKind::text_mark>, 0x1234, 0x1234, 0x1234 },
    { "text mark marks changed", plain<PixelOpKind::text_mark>, 0x1234, 0x0000, 0x0020 },
    { "text mark never leaves key", plain<PixelOpKind::text_mark>, 0x0000, key, 0xF83F },
    { "tint scales channels", half_tint, 0x0000, white, 0x7FE0 },
    { "tint over ors into destination", half_tint_over, 0x8000, white, 0xFBEF },
    { "dim 1/16", dim1, white, 0x0000, (white >> 4) & 0x0861 },
    { "dim 2/16", dim2, white, 0x0000, (white >> 3) & 0x18E3 },
    { "dim 8/16", dim8, white, 0x1234, 0x7BEF },
    { "dim 0 is black", dim0, white, 0x1234, 0x0000 },
    { "dim 16 leaves destination", dim16, 0xABCD, 0x1234, 0xABCD },
    { "none leaves destination", plain<PixelOpKind::none>, 0xABCD, 0x1234, 0xABCD },
};

TEST(PixelOpRules, EachKindCombinesOnePixel)
{
    for (const RuleCase& c : rule_cases) {
        auto op = c.make();
        Pixel d = c.d;
        // straight with a count of 1 combines just the one pixel in place.
        op->straight(&d, &c.s, 1);
        EXPECT_EQ(d, c.expected) << c.name;
    }
}

TEST(PixelOpRules, DimMatchesExactChannelScalingForEveryStep)
{
    const Pixel samples[] = { 0xFFFF, 0x8410, 0x1234, 0xF800, 0x07E0, 0x001F };
    for (int k = 0; k <= 16; ++k) {
        auto op = skin::make_dim_op(k);
        for (Pixel p : samples) {
            Pixel d = p;
            op->straight(&d, &p, 1);
            // Each channel is multiplied by k / 16 and rounded down: k = 8 on 0xFFFF gives 15, 31,
            // 15.
            Pixel expected = static_cast<Pixel>((((p >> 11) * k) >> 4) << 11 | ((((p >> 5) & 0x3F) * k) >> 4) << 5
                | ((p & 0x1F) * k) >> 4);
            EXPECT_EQ(d, expected) << "k=" << k << " p=" << p;
        }
    }
}

// The same row written by each operation of an operator and of its clone.
TEST(PixelOpRows, OperationsReadTheSourcePositionsTheyName)
{
    const std::vector<Pixel> src = { 10, 11, key, 13, 14, 15 };
    auto op = skin::make_pixel_op(PixelOpKind::key);
    // Each row operation runs on both the operator and its clone, and the clone must keep the
    // kind.
    auto clone = op->clone();
    EXPECT_EQ(clone->kind(), PixelOpKind::key);
    for (const skin::PixelOp* o : { op.get(), clone.get() }) {
        std::vector<Pixel> dst(6, 1);
        // Over four pixels, 10 and 11 are copied, the key at index 2 is skipped and 13 is copied;
        // the last two stay 1.
        o->straight(dst.data(), src.data(), 4);
        EXPECT_EQ(dst, (std::vector<Pixel> { 10, 11, 1, 13, 1, 1 }));

        dst.assign(6, 1);
        // Positions step by 512 in 1024ths: 0.5, 1, 1.5 ... 3 read indices 0, 1, 1, 2, 2, 3, and
        // both reads of index 2 hit the key.
        o->scaled(dst.data(), src.data(), 6, 512, 512); // start at 0.5, half a pixel per pixel
        EXPECT_EQ(dst, (std::vector<Pixel> { 10, 11, 11, 1, 1, 13 }));

        dst.assign(6, 1);
        // Positions 1 ... 6 shifted right by 1 give indices 0, 1, 1, 2, 2, 3, the same reads as
        // the scaled row.
        o->replicated(dst.data(), src.data(), 6, 1, 1); // positions 1 ... 6 halved
        EXPECT_EQ(dst, (std::vector<Pixel> { 10, 11, 11, 1, 1, 13 }));

        dst.assign(6, 1);
        o->replicated_tiled(dst.data(), src.data(), 6, 4, 3, 5, 0); // 4, then wraps 3, 4, 3, ...
        EXPECT_EQ(dst, (std::vector<Pixel> { 14, 13, 14, 13, 14, 13 }));

        dst.assign(5, 1);
        // Shifted right by 1, these units read indices 3, 4, 4, 3, 3; reaching 10 wraps the unit
        // back to 6.
        o->replicated_tiled(dst.data(), src.data(), 5, 7, 6, 10, 1); // scaled units 7, 8, 9, 6, 7
        EXPECT_EQ(dst, (std::vector<Pixel> { 13, 14, 14, 13, 13 }));
    }
}

TEST(PixelOpRows, CloneKeepsParameters)
{
    auto fill = skin::make_fill_op({ 0, 0, 255, 255 })->clone();
    auto dim = skin::make_dim_op(8)->clone();
    Pixel d[2] = { white, white };
    const Pixel s[2] = { 0, 0 };
    // Clones keep the fill colour, with blue 255 giving 0x001F, and the dim step of 8, which
    // halves white.
    fill->straight(d, s, 1);
    dim->straight(d + 1, s, 1);
    EXPECT_EQ(d[0], 0x001F);
    EXPECT_EQ(d[1], 0x7BEF);
}

TEST(PixelOpSelection, CacheAlphaPicksTheOperator)
{
    const struct {
        int alpha;
        PixelOpKind kind;
    } cases[] = {
        { -1, PixelOpKind::copy }, { -2, PixelOpKind::key }, { -1000, PixelOpKind::key }, { 0, PixelOpKind::key },
        { 63, PixelOpKind::key }, { 64, PixelOpKind::key_quarter }, { 128, PixelOpKind::key_half },
        { 191, PixelOpKind::key_half }, { 192, PixelOpKind::key_three_quarters }, { 256, PixelOpKind::opaque_only },
        { 100000, PixelOpKind::opaque_only },
    };
    // The cases place the steps at 64, 128, 192 and 256; -1 gives copy, while -2, -1000 and 0 give
    // key.
    for (const auto& c : cases)
        EXPECT_EQ(skin::make_cache_op(c.alpha)->kind(), c.kind) << c.alpha;
}

TEST(PixelOpSelection, BrightnessPicksTheDimStep)
{
    const struct {
        int brightness;
        Pixel white_becomes;
    } cases[] = {
        { 256, white }, { 1000, white }, { 0, 0 }, { 7, 0 }, { -50, 0 },
        { 128, 0x7BEF }, { 120, 0x7BEF }, { 135, 0x7BEF },
    };
    // The cases fit brightness / 16 rounded to the nearest step and held to 0 ... 16: 120 and 135
    // both reach 8, and 7 gives 0.
    for (const auto& c : cases) {
        auto op = skin::make_brightness_op(c.brightness);
        EXPECT_EQ(op->kind(), PixelOpKind::dim);
        Pixel d = white;
        op->straight(&d, &d, 1);
        EXPECT_EQ(d, c.white_becomes) << c.brightness;
    }
}

}
