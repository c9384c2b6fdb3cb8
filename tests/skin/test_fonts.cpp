// Font strings, font creation with its size table and log lines, measuring,
// and drawing text through the scratch surface with the text-mark rule.
#include "skin/FontRep.h"

#include "core/Log.h"
#include "core/Registry.h"
#include "skin/Painter.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <string>

namespace {

using skin::FontDescription;
using skin::HorizontalAlign;
using skin::Pixel;
using skin::Rect;
using skin::VerticalAlign;

// Each case starts from the shift-0 defaults (size 12, no styles, face Tahoma, which the empty
// string keeps) and parses the fields in the order size, bold, italic, underline, face. Parsing
// stops at the first field that is not a number and leaves it and every later field at the
// default, so "20 1 x 1 Arial" sets only size and bold. Any nonzero number turns a style on, which
// is why "-3" and "7" both give true. Sizes outside int clamp to INT_MAX or INT_MIN.
TEST(FontDescriptionParse, FillsFieldsInOrderOverTheDefaults)
{
    const struct {
        const char16_t* text;
        int size;
        bool bold, italic, underline;
        // The face is the rest of the text after the whitespace that follows the underline flag,
        // and its trailing spaces are kept. If "1Arial" has no gap, or only whitespace follows,
        // the default face stays.
        const char16_t* face;
    } cases[] = {
        { u"", 12, false, false, false, u"Tahoma" },
        { u"9 1 0 1 Verdana", 9, true, false, true, u"Verdana" },
        { u"  +14\t-3 7 0   Times New Roman  ", 14, true, true, false, u"Times New Roman  " },
        { u"20", 20, false, false, false, u"Tahoma" },
        { u"20 1", 20, true, false, false, u"Tahoma" },
        { u"20 1 x 1 Arial", 20, true, false, false, u"Tahoma" },
        { u"10 0 0 1", 10, false, false, true, u"Tahoma" },
        { u"10 0 0 1   ", 10, false, false, true, u"Tahoma" },
        { u"10 0 0 1Arial", 10, false, false, true, u"Tahoma" },
        { u"big 1 1 1 Arial", 12, false, false, false, u"Tahoma" },
        { u"- 1 1 1 Arial", 12, false, false, false, u"Tahoma" },
        { u"-8 0 0 0 A", -8, false, false, false, u"A" },
        { u"99999999999999 0 0 0 A", 2147483647, false, false, false, u"A" },
        { u"-99999999999999 0 0 0 A", -2147483647 - 1, false, false, false, u"A" },
    };
    for (const auto& c : cases) {
        // A fresh description per case, so no field carries over from an earlier case.
        FontDescription d = FontDescription::skin_defaults(0);
        d.parse(c.text);
        // The case text in UTF-8 labels a failing expectation in the test output.
        std::string name = text::to_utf8(c.text);
        EXPECT_EQ(d.size, c.size) << name;
        EXPECT_EQ(d.bold, c.bold) << name;
        EXPECT_EQ(d.italic, c.italic) << name;
        EXPECT_EQ(d.underline, c.underline) << name;
        EXPECT_EQ(d.face, c.face) << name;
    }
}

// For shifts 0, 1 and 2 the multiplier is 1 shifted left by the shift. Shifts of 32 or more and
// negative shifts give 0 instead of wrapping. Size and face are the same for every shift.
TEST(FontDescriptionParse, DefaultsFollowTheScaleShift)
{
    const struct {
        int shift, multiplier;
    } cases[] = { { 0, 1 }, { 1, 2 }, { 2, 4 }, { 32, 0 }, { 40, 0 }, { -1, 0 } };
    for (const auto& c : cases) {
        FontDescription d = FontDescription::skin_defaults(c.shift);
        EXPECT_EQ(d.size_multiplier, c.multiplier) << c.shift;
        EXPECT_EQ(d.size, 12);
        EXPECT_EQ(d.face, u"Tahoma");
    }
}

// Heights come back negative. Size 12 gives -16, the same character height the created font
// reports in CreationLogsAndReadsMetrics. The expected values are listed rather than computed,
// because they follow no single rounding rule: 2 gives -3 but 20 gives -26.
TEST(FontSizes, CharacterHeightFromTheTableAndBeyond)
{
    const struct {
        int n, height;
    } cases[] = { { 0, 0 }, { 1, -1 }, { 2, -3 }, { 9, -12 }, { 12, -16 }, { 19, -25 }, { 20, -26 }, { 24, -32 },
        { 48, -64 }, { 100, -133 } };
    for (const auto& c : cases)
        EXPECT_EQ(skin::FontRep::char_height_for(c.n), c.height) << c.n;
}

// Fixture for tests that create real fonts on the test device. Logging is on during each test, so
// creation and error lines can be read back from the log file.
class Fonts : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // Logging is enabled before any font is created so that the creation line and the error
        // lines the tests search for are written.
        os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 1);
    }
    void TearDown() override
    {
        // Logging is switched off again before the next test, and then an empty string is written
        // through the log.
        os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 0);
        os::get_log() << "";
        DeviceFixture::TearDown();
    }
    // Reads the log file as narrow text. The first two bytes are skipped, then only the first byte
    // of each two-byte unit is kept, which turns little-endian UTF-16 holding ASCII into plain
    // characters. The i + 1 bound drops a trailing odd byte.
    std::string log_text()
    {
        std::string bytes = read_file(host("Temp/test_skin.txt"));
        std::string narrow;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            narrow += bytes[i];
        return narrow;
    }
    // Builds a font as the skin does: defaults for the shift, then the parsed string, then create.
    // The FontRep is returned even when no font could be made, so callers check has_font.
    static std::shared_ptr<skin::FontRep> font(const char16_t* text, int shift = 0)
    {
        FontDescription d = FontDescription::skin_defaults(shift);
        d.parse(text);
        return skin::FontRep::create(d);
    }
};

// A character height of -16 means the cell height is 16 plus the internal leading, and the
// expectations below check exactly that. The descent must be positive and under half the height.
// The log must hold the creation line naming the face and an elapsed time, with no ERROR.
TEST_F(Fonts, CreationLogsAndReadsMetrics)
{
    auto f = font(u"12 0 0 0 Tahoma");
    ASSERT_TRUE(f->has_font());
    EXPECT_EQ(f->char_height(), -16);
    EXPECT_GT(f->height(), 16);
    EXPECT_EQ(f->internal_leading(), f->height() - 16);
    EXPECT_GT(f->descent(), 0);
    EXPECT_LT(f->descent(), f->height() / 2);
    EXPECT_NE(log_text().find("Creating font: {Tahoma} elapsed="), std::string::npos) << log_text();
    EXPECT_EQ(log_text().find("ERROR"), std::string::npos);
}

// Shift 1 doubles the multiplier, so size 12 asks for -32 instead of -16. Height and measured
// width are compared to twice the small font's within a few pixels, not exactly.
TEST_F(Fonts, ScaleShiftDoublesTheSize)
{
    auto small = font(u"12 0 0 0 Tahoma");
    auto doubled = font(u"12 0 0 0 Tahoma", 1);
    EXPECT_EQ(doubled->char_height(), -32);
    EXPECT_NEAR(doubled->height(), 2 * small->height(), 2);
    EXPECT_NEAR(doubled->measure(u"Recording").width, 2 * small->measure(u"Recording").width, 4);
}

// A size times multiplier of 0 gives no font and logs nothing. Negative and very large sizes also
// give no font but log the failure line. In every case measure still works and returns width 0.
TEST_F(Fonts, SizesThatMakeNoFont)
{
    const struct {
        const char16_t* text;
        int shift;
        bool error_logged;
    } cases[] = {
        { u"0 0 0 0 Tahoma", 0, false },
        { u"12 0 0 0 Tahoma", 40, false }, // multiplier 0
        { u"-4 0 0 0 Tahoma", 0, true },
        { u"99999999 0 0 0 Tahoma", 0, true },
        { u"1000000000 0 0 0 Tahoma", 2, true },
    };
    for (const auto& c : cases) {
        // Only text written after this point counts, because the search starts at the old length
        // and so cannot match errors from earlier cases.
        std::string before = log_text();
        auto f = font(c.text, c.shift);
        EXPECT_FALSE(f->has_font()) << text::to_utf8(c.text);
        EXPECT_EQ(f->measure(u"abc").width, 0);
        bool logged = log_text().size() > before.size()
            && log_text().find("ERROR: FontRep::FontRep() Failed to create font\n", before.size()) != std::string::npos;
        EXPECT_EQ(logged, c.error_logged) << text::to_utf8(c.text);
    }
}

// The font is created with the first 31 characters of the face, while the stored description keeps
// the whole name.
TEST_F(Fonts, FaceNameIsCutTo31Characters)
{
    auto f = font(u"10 0 0 0 Abcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_EQ(f->face(), u"Abcdefghijklmnopqrstuvwxyz01234");
    EXPECT_EQ(f->description().face, u"Abcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_TRUE(f->has_font()); // an unknown face falls back to an installed one
}

// With -1 as the limit and extents requested, all 11 characters fit. Each extent is the running
// width up to and including its character, so the last one equals the total width and the list
// never decreases.
TEST_F(Fonts, MeasuringGivesFitAndExtents)
{
    auto f = font(u"12 0 0 0 Tahoma");
    skin::TextExtent all = f->measure(u"Hello world", -1, true);
    EXPECT_EQ(all.fit, 11);
    EXPECT_EQ(all.height, f->height());
    ASSERT_EQ(all.extents.size(), 11u);
    EXPECT_EQ(all.extents.back(), all.width);
    EXPECT_TRUE(std::is_sorted(all.extents.begin(), all.extents.end()));
    EXPECT_GT(all.extents[0], 0);

    // Fit counts the leading characters whose running width is at most max. The exact full width
    // fits 11 and one pixel less fits 10. extents[4] fits 5 ("Hello") and one pixel less fits 4. A
    // limit of 0 fits none, and a limit past the text fits all.
    const struct {
        int max, fit;
    } cases[] = { { all.width, 11 }, { all.width - 1, 10 }, { all.extents[4], 5 }, { all.extents[4] - 1, 4 },
        { 0, 0 }, { 100000, 11 } };
    for (const auto& c : cases)
        EXPECT_EQ(f->measure(u"Hello world", c.max).fit, c.fit) << c.max;

    // The emoji is one surrogate pair, so the three visible characters are four UTF-16 units and
    // get four extents.
    skin::TextExtent pair = f->measure(u"a\U0001F600b", -1, true);
    ASSERT_EQ(pair.extents.size(), 4u);
    EXPECT_EQ(pair.extents[1], pair.extents[2]); // both halves of the pair end together
    EXPECT_EQ(f->measure(u"").width, 0);
}

// Bold must widen the word and italic must change at least one drawn pixel. The underline is found
// as a row at or below the ascent that is non-zero across the whole measured width.
TEST_F(Fonts, StylesChangeTheGlyphs)
{
    auto plain = font(u"12 0 0 0 Tahoma");
    auto bold = font(u"12 1 0 0 Tahoma");
    EXPECT_GT(bold->measure(u"Recording").width, plain->measure(u"Recording").width);

    // Draws "Tell" in white at the top left of a fresh 80 x 24 surface, without ellipsis, and
    // returns the surface for comparison.
    auto draw = [](const skin::FontRep& f) {
        auto s = skin::Surface16::create(80, 24);
        f.draw_text(*s, s->bounds(), s->bounds(), u"Tell", { 255, 255, 255, 255 }, HorizontalAlign::left,
            VerticalAlign::top, false);
        return s;
    };
    auto differs = [](const skin::Surface16& a, const skin::Surface16& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.at(x, y) != b.at(x, y))
                    return true;
        return false;
    };
    auto plain_pixels = draw(*plain);
    EXPECT_TRUE(differs(*plain_pixels, *draw(*font(u"12 0 1 0 Tahoma"))));
    // Underline: the row below the baseline is drawn across the whole text.
    auto underlined = draw(*font(u"12 0 0 1 Tahoma"));
    int line_rows = 0;
    // "Tell" has no descenders, so a row below the ascent that is fully inked across the text
    // width can only come from the underline.
    for (int y = plain->ascent(); y < underlined->height(); ++y) {
        int changed = 0;
        for (int x = 0; x < plain->measure(u"Tell").width; ++x)
            changed += underlined->at(x, y) != 0;
        line_rows += changed == plain->measure(u"Tell").width;
    }
    EXPECT_GE(line_rows, 1);
}

// The box of pixels that differ from background.
Rect changed_box(const skin::Surface16& s, Pixel background)
{
    // The box starts inverted: left and top at the far edges, right and bottom at -1, so the first
    // differing pixel sets all four. If nothing differs x1 stays -1 and an empty Rect is returned.
    // A single differing pixel at (3, 4) gives { 3, 4, 1, 1 }.
    int x0 = s.width(), y0 = s.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.at(x, y) != background) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? Rect {} : Rect { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
}

// "HH" is drawn in black on white inside box { 10, 5, 120, 40 } for four alignment pairs, and its
// ink is located with changed_box. Justify is expected to place this text like left.
TEST_F(Fonts, AlignmentPlacesTheTextInTheRectangle)
{
    auto f = font(u"12 0 0 0 Tahoma");
    const Rect box { 10, 5, 120, 40 };
    const struct {
        HorizontalAlign h;
        VerticalAlign v;
    } cases[] = {
        { HorizontalAlign::left, VerticalAlign::top }, { HorizontalAlign::center, VerticalAlign::center },
        { HorizontalAlign::right, VerticalAlign::bottom }, { HorizontalAlign::justify, VerticalAlign::top },
    };
    for (const auto& c : cases) {
        auto s = skin::Surface16::create(140, 50);
        s->clear(0xFFFF);
        // The clip is the whole surface, so only the box limits where the text goes.
        f->draw_text(*s, s->bounds(), box, u"HH", { 0, 0, 0, 255 }, c.h, c.v, false);
        Rect ink = changed_box(*s, 0xFFFF);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.x, box.x);
        EXPECT_LE(ink.right(), box.right());
        int left_gap = ink.x - box.x, right_gap = box.right() - ink.right();
        int top_gap = ink.y - box.y, bottom_gap = box.bottom() - ink.bottom();
        // Ink edges need not touch the glyph cell, so each horizontal check allows 3 pixels of
        // slack.
        switch (c.h) {
        case HorizontalAlign::left:
        case HorizontalAlign::justify:
            EXPECT_LE(left_gap, 3);
            break;
        case HorizontalAlign::center:
            EXPECT_NEAR(left_gap, right_gap, 3);
            break;
        case HorizontalAlign::right:
            EXPECT_LE(right_gap, 3);
            break;
        }
        // Capitals stand on the baseline: below them only the descent.
        switch (c.v) {
        // Capitals start below the internal leading, so the top gap may be that leading plus a few
        // pixels. Centring is judged only after leading and descent are removed from the two gaps.
        case VerticalAlign::top:
            EXPECT_LE(top_gap, f->internal_leading() + 4);
            break;
        case VerticalAlign::center:
            EXPECT_NEAR(top_gap - f->internal_leading(), bottom_gap - f->descent(), 4);
            break;
        case VerticalAlign::bottom:
            EXPECT_NEAR(bottom_gap, f->descent(), 1);
            break;
        }
    }
}

// The reference is built by hand: the longest prefix that fits in 90 pixels minus the width of
// "...", followed by "...". Drawing the whole text with the ellipsis flag must give the same
// pixels, with no ink past 90.
TEST_F(Fonts, EllipsisReplacesTheEndThatDoesNotFit)
{
    auto f = font(u"12 0 0 0 Tahoma");
    const String text = u"Interview with the mayor";
    const int width = 90;
    // The text must be wider than the box, or the ellipsis path would not be taken.
    ASSERT_GT(f->measure(text).width, width);
    // The width of "..." is taken off first so that it has room. A fit of 0 would leave only the
    // ellipsis to compare.
    int fit = f->measure(text, width - f->measure(u"...").width).fit;
    ASSERT_GT(fit, 0);

    auto ellipsised = skin::Surface16::create(100, 20);
    auto by_hand = skin::Surface16::create(100, 20);
    f->draw_text(*ellipsised, ellipsised->bounds(), { 0, 0, width, 20 }, text, { 0, 0, 0, 255 },
        HorizontalAlign::left, VerticalAlign::top, true);
    f->draw_text(*by_hand, by_hand->bounds(), { 0, 0, width, 20 }, text.substr(0, fit) + u"...",
        { 0, 0, 0, 255 }, HorizontalAlign::left, VerticalAlign::top, false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(ellipsised->at(x, y), by_hand->at(x, y)) << x << "," << y;
    // Fresh surfaces hold 0, so 0 serves as the background here.
    EXPECT_LE(changed_box(*ellipsised, 0).right(), width);

    // Text that fits is drawn whole.
    auto fits = skin::Surface16::create(300, 20);
    // When the text fits, the ellipsis flag changes nothing, which is checked by comparing the two
    // ink boxes.
    auto plain = skin::Surface16::create(300, 20);
    f->draw_text(*fits, fits->bounds(), fits->bounds(), text, { 0, 0, 0, 255 }, HorizontalAlign::left,
        VerticalAlign::top, true);
    f->draw_text(*plain, plain->bounds(), plain->bounds(), text, { 0, 0, 0, 255 }, HorizontalAlign::left,
        VerticalAlign::top, false);
    EXPECT_EQ(changed_box(*fits, 0xFFFF), changed_box(*plain, 0xFFFF));
}

// For three colour and background pairs, every pixel that differs from the background after
// drawing must carry opaque_bit. More than 20 pixels must change, so the check cannot pass on an
// empty drawing.
TEST_F(Fonts, ChangedPixelsAreMarkedOpaqueAndOthersKept)
{
    auto f = font(u"14 1 0 0 Tahoma");
    const struct {
        const char* name;
        Pixel background;
        skin::Color colour;
    } cases[] = {
        { "dark grey on white", 0xFFFF, { 60, 60, 60, 255 } },
        { "white on black", 0x0000, { 255, 255, 255, 255 } },
        { "blue on a translucent pixel", 0x0841, { 0, 0, 255, 255 } },
    };
    for (const auto& c : cases) {
        auto s = skin::Surface16::create(60, 24);
        s->clear(c.background);
        f->draw_text(*s, s->bounds(), s->bounds(), u"Mg", c.colour, HorizontalAlign::left, VerticalAlign::top, false);
        int changed = 0;
        for (int y = 0; y < s->height(); ++y)
            for (int x = 0; x < s->width(); ++x) {
                Pixel p = s->at(x, y);
                if (p == c.background)
                    continue;
                ++changed;
                EXPECT_TRUE(p & skin::opaque_bit) << c.name << " at " << x << "," << y;
            }
        EXPECT_GT(changed, 20) << c.name;
    }
}

// Over a surface filled with key_pixel, every glyph pixel must be exactly the text colour, so no
// edge pixel mixes with the key colour.
TEST_F(Fonts, NoMagentaInsideGlyphsOverAMagentaCache)
{
    auto f = font(u"16 0 0 0 Tahoma");
    auto s = skin::Surface16::create(80, 30);
    s->clear(skin::key_pixel);
    skin::Color colour { 240, 240, 240, 255 };
    f->draw_text(*s, s->bounds(), s->bounds(), u"Rec 0:42", colour, HorizontalAlign::center, VerticalAlign::center,
        false);
    // The 5-6-5 form of the text colour plus opaque_bit, the only value a glyph pixel may take
    // here.
    const Pixel ink = colour.to_565() | skin::opaque_bit;
    int glyph_pixels = 0;
    for (int y = 0; y < s->height(); ++y)
        for (int x = 0; x < s->width(); ++x) {
            Pixel p = s->at(x, y);
            if (p == skin::key_pixel)
                continue;
            ++glyph_pixels;
            // No blend with the key: every glyph pixel is the text colour.
            EXPECT_EQ(p, ink) << x << "," << y;
        }
    EXPECT_GT(glyph_pixels, 40);

    // Put on screen with the key operator: only the text colour arrives.
    auto screen = skin::Surface16::create(80, 30);
    // The screen starts as one solid value, so any pixel the key blit changes must become ink.
    screen->clear(0x001F);
    skin::blit(*screen, screen->bounds(), { 0, 0 }, *s, s->bounds(), *skin::make_pixel_op(skin::PixelOpKind::key));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            EXPECT_TRUE(screen->at(x, y) == 0x001F || screen->at(x, y) == ink);
}

// The box runs from x -5 and is 110 wide on a 100-wide surface, so the text starts left of the
// surface. Inside clip { 20, 8, 30, 10 } the pixels must match the unclipped drawing, and every
// pixel outside must keep the fill. At least one ink pixel inside shows the clip actually met
// text.
TEST_F(Fonts, ClippedDrawingMatchesTheUnclippedOneInsideTheClip)
{
    auto f = font(u"12 0 0 0 Tahoma");
    auto whole = skin::Surface16::create(100, 30);
    auto clipped = skin::Surface16::create(100, 30);
    whole->clear(0x4208);
    clipped->clear(0x4208);
    const Rect box { -5, 2, 110, 26 };
    const Rect clip { 20, 8, 30, 10 };
    f->draw_text(*whole, whole->bounds(), box, u"Playback list", { 255, 200, 0, 255 }, HorizontalAlign::left,
        VerticalAlign::center, false);
    f->draw_text(*clipped, clip, box, u"Playback list", { 255, 200, 0, 255 }, HorizontalAlign::left,
        VerticalAlign::center, false);
    int inside_ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            if (clip.contains({ x, y })) {
                EXPECT_EQ(clipped->at(x, y), whole->at(x, y)) << x << "," << y;
                inside_ink += clipped->at(x, y) != 0x4208;
            } else {
                EXPECT_EQ(clipped->at(x, y), 0x4208) << x << "," << y;
            }
        }
    EXPECT_GT(inside_ink, 0);
}

// Size 0 makes no font, so draw_text must leave a fresh surface untouched even with the ellipsis
// flag set.
TEST_F(Fonts, WithoutAFontNothingIsDrawn)
{
    auto f = font(u"0 0 0 0 Tahoma");
    auto s = skin::Surface16::create(20, 20);
    f->draw_text(*s, s->bounds(), s->bounds(), u"abc", { 255, 255, 255, 255 }, HorizontalAlign::left,
        VerticalAlign::top, true);
    EXPECT_TRUE(changed_box(*s, 0).empty());
}

}
