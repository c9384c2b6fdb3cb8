/*
 * These tests cover the text-bearing skin widgets built in widgettest Forms. Widgets are painted
 * into 16-bit surfaces and compared pixel by pixel against the same text drawn straight through a
 * FontRep. That checks wrapping, ellipsis and rich-text runs. Other tests check alignment names
 * and when text changes lay the form out again. Language keys are resolved through a Dictionary
 * installed by Language::Scope and reach #text descendants. MultiNodeWidget movies are stepped
 * with tick to check each frame's delay, delay parsing and zero delays.
 */
#include "WidgetTestSupport.h"
#include "screens/Dictionary.h"
#include "skin/FontDescription.h"
#include "skin/Language.h"
#include "skin/MultiNodeWidget.h"
#include "skin/Painter.h"
#include "skin/RichTextWidget.h"
#include "skin/TextWidget.h"

#include <gtest/gtest.h>

namespace {

using namespace widgettest;
using skin::FontRep;
using skin::HorizontalAlign;
using skin::Rect;
using skin::RenderSurface;
using skin::Surface16;
using skin::TextWidget;
using skin::VerticalAlign;

// The font starts from the skin defaults and then parses its description text. Tests that depend
// on it check has_font first.
std::shared_ptr<FontRep> test_font()
{
    skin::FontDescription description = skin::FontDescription::skin_defaults(0);
    description.parse(u"12 0 0 0 DejaVu Sans");
    return FontRep::create(description);
}

// The form is painted into a RenderSurface cleared to 0xFFFF, then copied into a plain Surface16
// so the results can be compared pixel by pixel.
std::unique_ptr<Surface16> paint(skin::Widget& root)
{
    RenderSurface canvas(Surface16::create(root.size().width, root.size().height));
    canvas.surface()->clear(0xFFFF);
    root.paint(canvas, { 0, 0 });
    auto out = Surface16::create(root.size().width, root.size().height);
    skin::blit(*out, out->bounds(), { 0, 0 }, *canvas.surface(), canvas.surface()->bounds(),
        *skin::make_pixel_op(skin::PixelOpKind::copy));
    return out;
}

// Reads b using a's size, so both surfaces must be the same size.
int differing_pixels(const Surface16& a, const Surface16& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}

// The scanned rows are clamped to the surface. Any pixel other than the 0xFFFF clear value counts
// as ink.
bool has_ink(const Surface16& s, int top, int bottom)
{
    for (int y = std::max(top, 0); y < std::min(bottom, s.height()); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.at(x, y) != 0xFFFF)
                return true;
    return false;
}

TEST(TextWidget, WrappedTextWithEllipsisShowsWholeLinesAndTheEllipsisAtTheBottom)
{
    auto font = test_font();
    ASSERT_TRUE(font->has_font());
    const int h = font->height();
    // The width fits "ab" plus 2 pixels, so each two-letter word wraps onto its own line.
    const int width = font->measure(u"ab").width + 2; // one word a line
    // Example: with h = 14 the height is 35, which gives two whole lines (28 pixels) and 7 pixels
    // of a third.
    const int height = 2 * h + h / 2; // the third line would be cut
    std::vector<P> props { P::string(u"text", u"ab cd ef"), P::font(u"font", 0), P::integer_value(u"wrap", 1),
        P::integer_value(u"ellipsis", 1), P::string(u"halign", u"LEFT"), P::string(u"valign", u"TOP") };

    Form form({ placed(u"text", u"t", { 0, 0, width, height }, props) }, { width, height });
    auto& text = form.get<TextWidget>(u"t");
    // Wrapping still makes three lines, even though only two fit whole.
    EXPECT_EQ(text.lines().size(), 3u);
    auto drawn = paint(form.root);

    // The same picture made by hand: two lines and the ellipsis at the bottom.
    RenderSurface expected(Surface16::create(width, height));
    expected.surface()->clear(0xFFFF);
    skin::Color black { 0, 0, 0, 255 };
    font->draw_text(expected, Rect { 0, 0, width, h }, u"ab", black, HorizontalAlign::left, VerticalAlign::top, true);
    font->draw_text(expected, Rect { 0, h, width, h }, u"cd", black, HorizontalAlign::left, VerticalAlign::top, true);
    // The ellipsis goes in a line slot aligned to the bottom edge, at height - h rather than 2h.
    font->draw_text(expected, Rect { 0, height - h, width, h }, u"\x2026", black, HorizontalAlign::left,
        VerticalAlign::top, false);
    // The picture must match exactly, with no pixels allowed to differ.
    EXPECT_EQ(differing_pixels(*drawn, *expected.surface()), 0);

    // Without "ellipsis" the cut third line is drawn as far as it fits.
    Form plain({ placed(u"text", u"t", { 0, 0, width, height },
                   { P::string(u"text", u"ab cd ef"), P::font(u"font", 0), P::integer_value(u"wrap", 1),
                       P::string(u"halign", u"LEFT"), P::string(u"valign", u"TOP") }) },
        { width, height });
    auto cut = paint(plain.root);
    RenderSurface third(Surface16::create(width, height));
    third.surface()->clear(0xFFFF);
    font->draw_text(third, Rect { 0, 2 * h, width, h }, u"ef", black, HorizontalAlign::left, VerticalAlign::top,
        false);
    // This control shows that "ef" really has ink in the rows from 2h down, so the next check
    // could fail.
    EXPECT_TRUE(has_ink(*third.surface(), 2 * h, height)); // "ef" has ink in the visible half line
    EXPECT_TRUE(has_ink(*cut, 2 * h, height));
}

TEST(TextWidget, AlignmentNames)
{
    struct Case {
        const char16_t* name;
        HorizontalAlign h;
        VerticalAlign v;
    };
    // Only exact upper-case names are recognised. Each name sets only its own axis, and everything
    // else, including lower case and empty, gives center for both axes.
    const Case cases[] = {
        { u"LEFT", HorizontalAlign::left, VerticalAlign::center },
        { u"RIGHT", HorizontalAlign::right, VerticalAlign::center },
        { u"JUSTIFY", HorizontalAlign::justify, VerticalAlign::center },
        { u"TOP", HorizontalAlign::center, VerticalAlign::top },
        { u"BOTTOM", HorizontalAlign::center, VerticalAlign::bottom },
        { u"left", HorizontalAlign::center, VerticalAlign::center },
        { u"", HorizontalAlign::center, VerticalAlign::center },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(skin::parse_horizontal_align(c.name), c.h) << text::to_utf8(c.name);
        EXPECT_EQ(skin::parse_vertical_align(c.name), c.v) << text::to_utf8(c.name);
    }
}

TEST(TextWidget, OnlyGrowingTextLaysItsFormOutAgain)
{
    // The same row is built twice, with the text's "grow" property off and on.
    for (bool grow : { false, true }) {
        Form form({ node({ P::string(u"type", u"htable"), P::string(u"id", u"row") },
            { filling(u"text", u"t", { P::string(u"text", u"a"), P::font(u"font", 0), P::integer_value(u"grow", grow) }),
                filling(u"color", u"rest") }) });
        auto& text = form.get<TextWidget>(u"t");
        int before = form.get(u"row").preferred_width().preferred;
        int rest_width = form.get(u"rest").size().width;
        text.set_text(u"a much longer text");
        // Only a growing text marks the layout as pending. Any text change asks for a repaint.
        EXPECT_EQ(form.root.layout_pending(), grow) << grow;
        EXPECT_TRUE(form.root.needs_repaint());
        // Placing the form at two sizes makes it lay out again before the widths are compared.
        form.place({ 400, 100 });
        form.place({ 100, 100 });
        if (grow) {
            EXPECT_GT(form.get(u"row").preferred_width().preferred, before);
        } else {
            EXPECT_EQ(form.get(u"row").preferred_width().preferred, before);
            // Without grow, neither the row's preferred width nor its sibling's width changes
            // after the longer text.
            EXPECT_EQ(form.get(u"rest").size().width, rest_width);
        }
    }
}

TEST(TextWidget, TextsAreLanguageKeysAndReachTextDescendants)
{
    screens::Dictionary dictionary;
    std::string file = "skin_Ok=Fine\nskin_Play=Go\n";
    // The dictionary is parsed from raw bytes holding key=value lines separated by "\n".
    dictionary.parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    // While this scope lives, the texts given to widgets built below are looked up in the
    // dictionary.
    skin::Language::Scope language(&dictionary);

    Form form({ filling(u"text", u"known", { P::string(u"text", u"skin_Ok") }),
        filling(u"text", u"missing", { P::string(u"text", u"No_such_key") }),
        placed(u"button", u"button", { 0, 0, 10, 10 }, { P::string(u"text", u"skin_Ok") },
            { filling(u"node", u"#normal", {}, { filling(u"text", u"#text") }) }),
        filling(u"multinode", u"multi", { P::string(u"text", u"skin_Play") },
            { filling(u"text", u"#text"), filling(u"node", u"frame2", {}, { filling(u"text", u"#text") }) }) });
    EXPECT_EQ(form.get<TextWidget>(u"known").text(), u"Fine");
    // A key missing from the dictionary is shown as it stands.
    EXPECT_EQ(form.get<TextWidget>(u"missing").text(), u"No_such_key");
    // The button's text reaches the #text under its #normal node.
    EXPECT_EQ(skin::find_or_throw<TextWidget>(form.get(u"button"), u"#text").text(), u"Fine");
    auto& multi = form.get(u"multi");
    // The multinode's text reaches both its own #text child and the #text inside frame2.
    EXPECT_EQ(static_cast<TextWidget&>(*multi.children()[0]).text(), u"Go");
    EXPECT_EQ(skin::find_or_throw<TextWidget>(*multi.children()[1], u"#text").text(), u"Go");

    // set_text_by_id sets the text for the widget with that id, and the sibling keeps its own
    // text.
    form.root.set_text_by_id(u"known", u"Changed");
    EXPECT_EQ(form.get<TextWidget>(u"known").text(), u"Changed");
    EXPECT_EQ(form.get<TextWidget>(u"missing").text(), u"No_such_key");
}

TEST(RichTextWidget, RunsAreDrawnAsOneTextInTheirOwnColours)
{
    auto font = test_font();
    const int h = font->height();
    const int width = font->measure(u"abcdef").width + 4;
    Form form({ placed(u"richtext", u"r", { 0, 0, width, h },
        { P::string(u"text", u"abcdef"), P::font(u"font", 0), P::string(u"halign", u"LEFT"),
            P::string(u"valign", u"TOP") }) },
        { width, h });
    auto& rich = form.get<skin::RichTextWidget>(u"r");
    // A plain "text" property makes a single run.
    ASSERT_EQ(rich.runs().size(), 1u);
    auto one_run = paint(form.root);

    // The same text split in three runs of one font and colour looks the same.
    skin::Color black { 0, 0, 0, 255 };
    rich.set_runs({ { u"ab", font, black }, { u"cd", font, black }, { u"ef", font, black } });
    EXPECT_EQ(rich.plain_text(), u"abcdef");
    auto three_runs = paint(form.root);
    // Up to 2h pixels may differ between one run and three.
    int tolerance = 2 * h; // kerning between runs may move a glyph edge
    EXPECT_LE(differing_pixels(*one_run, *three_runs), tolerance);

    // A red middle run: red pixels only where "cd" lies.
    rich.set_runs({ { u"ab", font, black }, { u"cd", font, { 255, 0, 0, 255 } }, { u"ef", font, black } });
    auto coloured = paint(form.root);
    int left = font->measure(u"ab").width;
    int right = font->measure(u"abcd").width;
    int red_inside = 0, red_outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x) {
            skin::Pixel p = coloured->at(x, y);
            // Pixel is 5-6-5. Red above 20 of 31 and green below 20 of 63 count as red.
            bool red = (p >> 11) > 20 && ((p >> 5) & 0x3F) < 20;
            (x >= left - 1 && x <= right + 1 ? red_inside : red_outside) += red;
        }
    EXPECT_GT(red_inside, 0);
    EXPECT_EQ(red_outside, 0);
}

TEST(MultiNodeWidget, MovieShowsEachFrameForItsDelay)
{
    // f0 takes the multinode's delay of 0.1 and f1 uses its own 0.25. f2's unparsable delay falls
    // back to 0.1.
    Form form({ filling(u"multinode", u"m", { P::string(u"delay", u"0.1"), P::integer_value(u"movie", 1) },
        { filling(u"node", u"f0"), filling(u"node", u"f1", { P::string(u"delay", u"0.25") }),
            filling(u"node", u"f2", { P::string(u"delay", u"nonsense") }) }) });
    auto& multi = form.get<skin::MultiNodeWidget>(u"m");
    auto shown = [&] {
        std::string s;
        for (auto& f : multi.children())
            s += f->visible() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(shown(), "100");
    std::vector<std::string> frames;
    for (int i = 0; i < 12; ++i) {
        form.root.tick(0.05);
        frames.push_back(shown());
    }
    // Trace at 0.05 per step: f0 lasts 2 steps and f1 lasts 5. f2 lasts 2 more, then the movie
    // loops back to f0 at the 9th step.
    EXPECT_EQ(frames, (std::vector<std::string> { "100", "010", "010", "010", "010", "010", "001", "001", "100",
                          "100", "010", "010" }));
    // Hidden: the movie stands still.
    multi.set_visible(false);
    for (int i = 0; i < 10; ++i)
        form.root.tick(0.05);
    // While the movie is hidden, it stays on f1, the frame it was showing.
    EXPECT_EQ(multi.frame(), 1);
}

TEST(MultiNodeWidget, DelayText)
{
    struct Case {
        const char16_t* text;
        double value;
    };
    // Only finite numbers made of the whole string are accepted, including negative ones. Empty
    // text, trailing characters, overflow, nan and a non-ASCII digit all give the default passed
    // in, here 7.0.
    const Case cases[] = {
        { u"0.5", 0.5 }, { u"2", 2.0 }, { u"-1", -1.0 }, { u"", 7.0 }, { u"abc", 7.0 }, { u"1.5x", 7.0 },
        { u"1e999", 7.0 }, { u"nan", 7.0 }, { u"\x0661", 7.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(skin::MultiNodeWidget::parse_delay(c.text, 7.0), c.value) << text::to_utf8(c.text);
}

TEST(MultiNodeWidget, ZeroDelayChangesAtMostOneFrameAStep)
{
    Form form({ filling(u"multinode", u"m", { P::string(u"delay", u"0"), P::integer_value(u"movie", 1) },
        { filling(u"node", u"f0"), filling(u"node", u"f1"), filling(u"node", u"f2") }) });
    auto& multi = form.get<skin::MultiNodeWidget>(u"m");
    // A one-second step with zero delay advances just one frame.
    form.root.tick(1.0);
    EXPECT_EQ(multi.frame(), 1);
    form.root.tick(1.0);
    EXPECT_EQ(multi.frame(), 2);
}

}
