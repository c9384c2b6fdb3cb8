// Fill, plain and scaled blits and nine-part drawing on small surfaces,
// pixel by pixel, and the render surface's clips and pixel counter.
#include "skin/Painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using skin::Pixel;
using skin::Rect;

// A surface from rows of pixel values.
std::unique_ptr<skin::Surface16> surface_of(const std::vector<std::vector<Pixel>>& rows)
{
    // The first row sets the width, so rows must be non-empty and no longer than the first.
    auto s = skin::Surface16::create(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            s->set(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    return s;
}

// One row of a surface as a string of single-digit pixel values, for
// readable expectations ("0012").
std::string row_text(const skin::Surface16& s, int y)
{
    std::string text;
    for (int x = 0; x < s.width(); ++x)
        text += s.at(x, y) < 10 ? char('0' + s.at(x, y)) : '*';
    return text;
}

std::string text_of(const skin::Surface16& s)
{
    std::string text;
    for (int y = 0; y < s.height(); ++y)
        text += row_text(s, y) + (y + 1 < s.height() ? "|" : "");
    return text;
}

// One copy operator is shared by the tests that need plain copying.
const auto copy_op = skin::make_pixel_op(skin::PixelOpKind::copy);

TEST(Surface16, PitchIsTwiceTheWidthRoundedUpToFour)
{
    // Width 3 is 6 bytes, rounded up to 8; width 5 is 10 bytes, rounded up to 12.
    const struct {
        int width, pitch;
    } cases[] = { { 1, 4 }, { 2, 4 }, { 3, 8 }, { 4, 8 }, { 5, 12 } };
    for (const auto& c : cases) {
        auto s = skin::Surface16::create(c.width, 2);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->pitch(), c.pitch) << c.width;
        // The byte distance between consecutive rows must equal the pitch.
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(s->row(1)) - reinterpret_cast<const uint8_t*>(s->row(0)), c.pitch);
    }
}

TEST(Surface16, AbsurdSizesGiveNoSurface)
{
    EXPECT_FALSE(skin::Surface16::create(-1, 4));
    EXPECT_FALSE(skin::Surface16::create(4, skin::Surface16::max_side + 1));
    EXPECT_FALSE(skin::Surface16::create(1 << 30, 1 << 30));
}

TEST(Fill, ClipsToTheClipAndTheSurface)
{
    auto s = skin::Surface16::create(4, 3);
    // Rect is x, y, width, height. The target (1, 0, 10, 10), the clip (-5, 1, 20, 20) and the 4 x
    // 3 surface together leave columns 1 to 3 of rows 1 and 2.
    skin::fill(*s, Rect(1, 0, 10, 10), Rect(-5, 1, 20, 20), { 0, 0, 8, 255 }); // blue 1
    EXPECT_EQ(text_of(*s), "0000|0111|0111");
}

// The source is 3 x 2 with pixels 1 ... 6; each case places it somewhere on a
// 4 x 3 destination under a clip.
TEST(Blit, ClipsOnAllFourSides)
{
    auto src = surface_of({ { 1, 2, 3 }, { 4, 5, 6 } });
    // Placed at (-1, -1), only source pixels 5 and 6 land on the surface. A source rectangle
    // reaching past the source is cut to column 2, rows 0 and 1, and those pixels keep their
    // offset from the rectangle's corner, so 3 lands at (0, 1) rather than (0, 0).
    const struct {
        const char* name;
        skin::Point at;
        Rect src_rect;
        Rect clip;
        const char* expected;
    } cases[] = {
        { "inside", { 1, 1 }, { 0, 0, 3, 2 }, { 0, 0, 4, 3 }, "0000|0123|0456" },
        { "off the left and top", { -1, -1 }, { 0, 0, 3, 2 }, { 0, 0, 4, 3 }, "5600|0000|0000" },
        { "off the right and bottom", { 2, 2 }, { 0, 0, 3, 2 }, { 0, 0, 4, 3 }, "0000|0000|0012" },
        { "clip cuts left and right", { 0, 0 }, { 0, 0, 3, 2 }, { 1, 0, 1, 3 }, "0200|0500|0000" },
        { "clip cuts top and bottom", { 0, 0 }, { 0, 0, 3, 2 }, { 0, 1, 4, 1 }, "0000|4560|0000" },
        { "source rectangle part", { 0, 0 }, { 1, 1, 2, 1 }, { 0, 0, 4, 3 }, "5600|0000|0000" },
        { "source rectangle past the source", { 0, 0 }, { 2, -1, 5, 5 }, { 0, 0, 4, 3 }, "0000|3000|6000" },
        { "empty clip", { 0, 0 }, { 0, 0, 3, 2 }, { 2, 2, 0, 0 }, "0000|0000|0000" },
        { "entirely outside", { 4, 0 }, { 0, 0, 3, 2 }, { 0, 0, 4, 3 }, "0000|0000|0000" },
    };
    for (const auto& c : cases) {
        auto dst = skin::Surface16::create(4, 3);
        skin::blit(*dst, c.clip, c.at, *src, c.src_rect, *copy_op);
        EXPECT_EQ(text_of(*dst), c.expected) << c.name;
    }
}

TEST(Blit, UsesTheOperator)
{
    auto src = surface_of({ { 1, skin::key_pixel, 3 } });
    auto dst = surface_of({ { 7, 7, 7 } });
    // The key operator leaves the destination under key_pixel, so the middle 7 survives.
    skin::blit(*dst, dst->bounds(), { 0, 0 }, *src, src->bounds(), *skin::make_pixel_op(skin::PixelOpKind::key));
    EXPECT_EQ(text_of(*dst), "173");
}

TEST(BlitScaled, StretchesShrinksAndClips)
{
    auto src = surface_of({ { 1, 2 }, { 3, 4 } });
    auto wide = surface_of({ { 1, 2, 3, 4 } });
    // "halved" samples every second source pixel, 1 and 3. A source rectangle reaching past a
    // 2-wide source keeps only column 1, and the destination shrinks in proportion, to 2 of its 4
    // pixels. A zero-width destination draws nothing.
    const struct {
        const char* name;
        const skin::Surface16* src;
        Rect dst_rect;
        Rect src_rect;
        Rect clip;
        const char* expected;
    } cases[] = {
        { "doubled", src.get(), { 0, 0, 4, 4 }, { 0, 0, 2, 2 }, { 0, 0, 4, 4 }, "1122|1122|3344|3344" },
        { "doubled, clipped inside", src.get(), { 0, 0, 4, 4 }, { 0, 0, 2, 2 }, { 1, 1, 2, 2 },
            "0000|0120|0340|0000" },
        { "doubled, off the left and top", src.get(), { -1, -1, 4, 4 }, { 0, 0, 2, 2 }, { 0, 0, 4, 4 },
            "1220|3440|3440|0000" },
        { "halved", wide.get(), { 0, 0, 2, 1 }, { 0, 0, 4, 1 }, { 0, 0, 4, 4 }, "1300|0000|0000|0000" },
        { "source past its edge", src.get(), { 0, 0, 4, 1 }, { 1, 0, 2, 1 }, { 0, 0, 4, 4 },
            "2200|0000|0000|0000" },
        { "empty destination", src.get(), { 0, 0, 0, 4 }, { 0, 0, 2, 2 }, { 0, 0, 4, 4 }, "0000|0000|0000|0000" },
    };
    for (const auto& c : cases) {
        auto dst = skin::Surface16::create(4, 4);
        skin::blit_scaled(*dst, c.clip, c.dst_rect, *c.src, c.src_rect, *copy_op);
        EXPECT_EQ(text_of(*dst), c.expected) << c.name;
    }
}

// A 6-pixel row: head 2 (1 2), middle 2 (3 4), tail 2 (5 6), drawn into
// one-row destinations.
skin::ImageSlice strip_slice(int shift = 0)
{
    // Corners are in source pixels times 1 << shift, so at shift 1 the 6-pixel row spans 12 and
    // each pixel is drawn twice.
    skin::ImageSlice slice = skin::ImageSlice::whole(surface_of({ { 1, 2, 3, 4, 5, 6 } }));
    int u = 1 << shift;
    slice.scale_shift = shift;
    slice.outer_top_left = { 0, 0 };
    slice.inner_top_left = { 2 * u, 0 };
    slice.inner_bottom_right = { 4 * u, 1 * u };
    slice.outer_bottom_right = { 6 * u, 1 * u };
    return slice;
}

TEST(NinePart, OneAxisHeadMiddleTail)
{
    // At 9 wide the middle repeats as 343 between head and tail. Below natural size each part
    // gives up pixels: 3 wide keeps 1, 3 and 6, and 1 wide keeps only the middle's 3. Tiling is
    // phased from the destination, not the clip, so clipping from x = 3 starts on 4. At shift 1, a
    // width of 10 against a natural 12 shrinks the doubled middle to 2; at 14 wide the middle
    // tiles 3344 and the tail falls off the surface.
    const struct {
        const char* name;
        int shift;
        Rect dst_rect;
        Rect clip;
        const char* expected;
    } cases[] = {
        { "natural size", 0, { 0, 0, 6, 1 }, { 0, 0, 10, 1 }, "1234560000" },
        { "middle tiled", 0, { 0, 0, 9, 1 }, { 0, 0, 10, 1 }, "1234343560" },
        { "three pixels: head 1, middle 1, tail 1", 0, { 0, 0, 3, 1 }, { 0, 0, 10, 1 }, "1360000000" },
        { "four pixels", 0, { 0, 0, 4, 1 }, { 0, 0, 10, 1 }, "1236000000" },
        { "one pixel", 0, { 0, 0, 1, 1 }, { 0, 0, 10, 1 }, "3000000000" },
        { "clip inside the head", 0, { 0, 0, 9, 1 }, { 1, 0, 10, 1 }, "0234343560" },
        { "clip advances the tile phase", 0, { 0, 0, 9, 1 }, { 3, 0, 10, 1 }, "0004343560" },
        { "clip into the tail", 0, { 0, 0, 9, 1 }, { 8, 0, 10, 1 }, "0000000060" },
        { "clip at the end", 0, { 0, 0, 9, 1 }, { 0, 0, 6, 1 }, "1234340000" },
        { "destination left of the surface", 0, { -3, 0, 9, 1 }, { 0, 0, 10, 1 }, "4343560000" },
        { "doubled at shift 1", 1, { 0, 0, 10, 1 }, { 0, 0, 10, 1 }, "1122335566" },
        { "doubled, middle tiled", 1, { 0, 0, 14, 1 }, { 0, 0, 10, 1 }, "1122334433" },
    };
    for (const auto& c : cases) {
        auto dst = skin::Surface16::create(10, 1);
        skin::draw_slice(*dst, c.clip, c.dst_rect, strip_slice(c.shift), *copy_op);
        EXPECT_EQ(text_of(*dst), c.expected) << c.name;
    }
}

TEST(NinePart, BothAxes)
{
    // 3 x 3 picture, one pixel of border all round.
    skin::ImageSlice slice = skin::ImageSlice::whole(surface_of({ { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } }));
    slice.inner_top_left = { 1, 1 };
    slice.inner_bottom_right = { 2, 2 };
    // With one pixel of border, the corners are drawn once and the edges and centre repeat to fill
    // 4 x 4.
    auto dst = skin::Surface16::create(4, 4);
    skin::draw_slice(*dst, dst->bounds(), { 0, 0, 4, 4 }, slice, *copy_op);
    EXPECT_EQ(text_of(*dst), "1223|4556|4556|7889");
}

TEST(NinePart, WholePictureTilesAcrossTheDestination)
{
    skin::ImageSlice slice = skin::ImageSlice::whole(surface_of({ { 1, 2 }, { 3, 4 } }));
    auto dst = skin::Surface16::create(5, 4);
    // With no inner corners set, the whole picture is the middle and tiles in both directions;
    // column 4 lies outside the 4-wide destination and stays 0.
    skin::draw_slice(*dst, dst->bounds(), { 0, 0, 4, 4 }, slice, *copy_op);
    EXPECT_EQ(text_of(*dst), "12120|34340|12120|34340");
    dst->clear(0);
    // A 5 x 3 destination cuts off the second row of tiles after one pixel and keeps part of a
    // third column of tiles.
    skin::draw_slice(*dst, dst->bounds(), { 0, 0, 5, 3 }, slice, *copy_op);
    EXPECT_EQ(text_of(*dst), "12121|34343|12121|00000");
}

TEST(NinePart, DoubledPictureClippedOnBothAxes)
{
    skin::ImageSlice slice = skin::ImageSlice::whole(surface_of({ { 1, 2 }, { 3, 4 } }));
    slice.scale_shift = 1;
    // With inner and outer bottom-right both at 4 x 4 and shift 1, the doubled picture is all
    // middle: each pixel is drawn 2 x 2 and tiled.
    slice.inner_bottom_right = slice.outer_bottom_right = { 4, 4 };
    auto dst = skin::Surface16::create(6, 6);
    skin::draw_slice(*dst, dst->bounds(), { 0, 0, 6, 6 }, slice, *copy_op);
    EXPECT_EQ(text_of(*dst), "112211|112211|334433|334433|112211|112211");
    dst->clear(0);
    // The clip only hides pixels; the tile phase still starts at the destination's corner.
    skin::draw_slice(*dst, { 1, 1, 4, 4 }, { 0, 0, 6, 6 }, slice, *copy_op);
    EXPECT_EQ(text_of(*dst), "000000|012210|034430|034430|012210|000000");
}

TEST(NinePart, SliceWithoutMiddleStretchesTheInnerPixel)
{
    skin::ImageSlice slice = skin::ImageSlice::whole(surface_of({ { 1, 2, 3 } }));
    slice.inner_top_left = { 1, 0 };
    // With inner left and right both at 1 there is no middle, and the pixel at the inner position,
    // 2, stretches across the gap.
    slice.inner_bottom_right = { 1, 1 };
    auto dst = skin::Surface16::create(6, 1);
    skin::draw_slice(*dst, dst->bounds(), { 0, 0, 6, 1 }, slice, *copy_op);
    EXPECT_EQ(text_of(*dst), "122223");
}

TEST(NinePart, SlicesWithBadCornersDrawNothing)
{
    auto make = [](skin::Point o1, skin::Point i1, skin::Point i2, skin::Point o2, int shift) {
        skin::ImageSlice slice = skin::ImageSlice::whole(surface_of({ { 1, 2, 3 }, { 4, 5, 6 } }));
        slice.outer_top_left = o1;
        slice.inner_top_left = i1;
        slice.inner_bottom_right = i2;
        slice.outer_bottom_right = o2;
        slice.scale_shift = shift;
        return slice;
    };
    const struct {
        const char* name;
        skin::ImageSlice slice;
    } cases[] = {
        { "past the right edge", make({ 0, 0 }, { 0, 0 }, { 4, 2 }, { 4, 2 }, 0) },
        { "past the bottom edge", make({ 0, 0 }, { 0, 0 }, { 3, 3 }, { 3, 3 }, 0) },
        { "inner before outer", make({ 1, 0 }, { 0, 0 }, { 3, 2 }, { 3, 2 }, 0) },
        { "inner corners crossed", make({ 0, 0 }, { 2, 0 }, { 1, 2 }, { 3, 2 }, 0) },
        { "negative corner", make({ -1, 0 }, { 0, 0 }, { 3, 2 }, { 3, 2 }, 0) },
        { "past the edge once doubled", make({ 0, 0 }, { 0, 0 }, { 7, 4 }, { 7, 4 }, 1) },
        { "absurd shift", make({ 0, 0 }, { 0, 0 }, { 3, 2 }, { 3, 2 }, 40) },
        { "no bitmap", skin::ImageSlice {} },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.slice.valid()) << c.name;
        auto dst = skin::Surface16::create(8, 4);
        skin::draw_slice(*dst, dst->bounds(), { 0, 0, 8, 4 }, c.slice, *copy_op);
        EXPECT_EQ(text_of(*dst), "00000000|00000000|00000000|00000000") << c.name;
    }
    // 6 x 4 at shift 1 is exactly the 3 x 2 source doubled, the largest valid extent, against the
    // invalid 7 x 4 above.
    EXPECT_TRUE(make({ 0, 0 }, { 0, 0 }, { 6, 4 }, { 6, 4 }, 1).valid());
}

TEST(RenderSurface, ClipsNestAndRestore)
{
    skin::RenderSurface rs;
    rs.recreate({ 10, 8 });
    EXPECT_EQ(rs.clip(), Rect(0, 0, 10, 8));
    rs.push_clip({ 2, 2, 20, 20 });
    // push_clip intersects with the current clip and the surface: (2, 2, 20, 20) on 10 x 8 becomes
    // (2, 2, 8, 6).
    EXPECT_EQ(rs.clip(), Rect(2, 2, 8, 6));
    {
        skin::ClipScope inner(rs, { 0, 0, 4, 4 });
        EXPECT_EQ(rs.clip(), Rect(2, 2, 2, 2));
        EXPECT_EQ(rs.clip_count(), 2);
        // fill without a clip argument uses the current 2 x 2 clip, so exactly 4 pixels turn
        // white.
        skin::fill(rs, { 0, 0, 10, 8 }, { 255, 255, 255, 255 });
    }
    // Leaving the ClipScope pops its clip.
    EXPECT_EQ(rs.clip(), Rect(2, 2, 8, 6));
    rs.pop_clip();
    rs.pop_clip(); // one too many is harmless
    EXPECT_EQ(rs.clip_count(), 0);
    EXPECT_EQ(rs.clip(), Rect(0, 0, 10, 8));
    int white = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            white += rs.surface()->at(x, y) == 0xFFFF;
    EXPECT_EQ(white, 4);
}

TEST(RenderSurface, CountsThePixelsItHolds)
{
    int64_t before = skin::RenderSurface::total_pixels();
    {
        skin::RenderSurface a, b;
        a.recreate({ 10, 10 });
        b.recreate({ 3, 2 });
        // 10 x 10 plus 3 x 2 is 106 pixels.
        EXPECT_EQ(skin::RenderSurface::total_pixels(), before + 106);
        const skin::Surface16* same = a.surface();
        a.recreate({ 10, 10 });
        // Recreating at the same size keeps the same surface.
        EXPECT_EQ(a.surface(), same);
        a.recreate({ 4, 5 });
        // Going to 4 x 5 replaces 100 pixels with 20, giving 26.
        EXPECT_EQ(skin::RenderSurface::total_pixels(), before + 26);
        b.recreate({ 0, 0 });
        EXPECT_EQ(b.surface(), nullptr);
        EXPECT_EQ(skin::RenderSurface::total_pixels(), before + 20);
        b.recreate({ 7, 0 }); // no pixels: no surface
        EXPECT_EQ(b.surface(), nullptr);
    }
    // Destroying both surfaces returns the count to where it started.
    EXPECT_EQ(skin::RenderSurface::total_pixels(), before);
}

TEST(RenderSurface, PaintersDoNothingWithoutASurface)
{
    skin::RenderSurface rs;
    auto src = surface_of({ { 1 } });
    skin::fill(rs, { 0, 0, 5, 5 }, { 1, 2, 3, 255 });
    skin::blit(rs, { 0, 0 }, *src, src->bounds(), *copy_op);
    skin::blit_scaled(rs, { 0, 0, 5, 5 }, *src, src->bounds(), *copy_op);
    skin::draw_slice(rs, { 0, 0, 5, 5 }, skin::ImageSlice::whole(std::move(src)), *copy_op);
    // A default RenderSurface has no surface, and none of the painters give it one.
    EXPECT_EQ(rs.size(), skin::Size {});
}

TEST(RenderSurfaceDeathTest, ResizingUnderAClipEndsTheProcess)
{
    // Recreating while a clip is pushed must end the process, and the test expects exit status 0.
    EXPECT_EXIT(
        {
            skin::RenderSurface rs;
            rs.recreate({ 4, 4 });
            rs.push_clip({ 0, 0, 2, 2 });
            rs.recreate({ 8, 8 });
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RenderSurface, WrapsABufferOwnedElsewhere)
{
    std::vector<uint32_t> words(2 * 2, 0); // 3 x 2 pixels, pitch 8
    // A pitch of 8 bytes holds 4 pixels, so row 1 starts at pixel 4 and the fourth pixel of each
    // row is padding.
    skin::RenderSurface rs(skin::Surface16::wrap(reinterpret_cast<Pixel*>(words.data()), 3, 2, 8));
    skin::fill(rs, { 1, 1, 5, 5 }, { 255, 255, 255, 255 });
    auto* pixels = reinterpret_cast<const Pixel*>(words.data());
    // The fill is clipped to 3 x 2, so only pixels 1 and 2 of row 1 change.
    EXPECT_EQ(pixels[4 + 1], 0xFFFF);
    EXPECT_EQ(pixels[4 + 2], 0xFFFF);
    EXPECT_EQ(pixels[4 + 0], 0);
    EXPECT_EQ(pixels[1], 0);
}

}
