/*
 * Checks greedy line wrapping against a table of texts and widths, and also checks the single-line
 * form. The helpers give every code unit a width of 10 as cumulative extents, wrap the text, and
 * turn each returned line back into UTF-8 so expectations read as plain strings. A separate test
 * gives the breaker fewer extents than code units and checks the last line's end.
 */
#include "skin/LineBreaker.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

// Every code unit 10 pixels wide, so widths read off the text.
std::vector<int> monospace(StringView text)
{
    // extents[i] is the width of the first i + 1 code units, so "one two" gives 10 ... 70: it fits
    // exactly in 70 but breaks after "one" in 69.
    std::vector<int> extents;
    for (size_t i = 0; i < text.size(); ++i)
        extents.push_back(10 * static_cast<int>(i + 1));
    return extents;
}

std::vector<std::string> wrapped(StringView text, int width)
{
    std::vector<std::string> out;
    for (const auto& line : LineBreaker::wrap(text, monospace(text), width))
        out.push_back(text::to_utf8(line.of(text)));
    return out;
}

TEST(LineBreaker, BreaksGreedilyAtBreakOpportunities)
{
    struct Case {
        const char* what;
        const char16_t* text;
        int width;
        std::vector<std::string> lines;
    };
    // "enormous" needs 80 in a width of 40 and is kept whole on a line of its own; a width of 0
    // still puts each word on its own line.
    const Case cases[] = {
        { "fits", u"one two", 70, { "one two" } },
        { "breaks before the word that does not fit", u"one two three", 70, { "one two", "three" } },
        { "exact fit", u"one two", 70, { "one two" } },
        { "one unit short", u"one two", 69, { "one", "two" } },
        { "long word alone stays whole", u"a enormous b", 40, { "a", "enormous", "b" } },
        { "line feed always ends a line", u"a\nb c", 100, { "a", "b c" } },
        { "empty line between feeds", u"a\n\nb", 100, { "a", "", "b" } },
        { "closing line feed", u"a\n", 100, { "a", "" } },
        { "tab breaks", u"ab\tcd", 30, { "ab", "cd" } },
        { "zero-width space breaks", u"ab\x200B" u"cd", 30, { "ab", "cd" } },
        { "spaces at a width break are dropped", u"ab   cd", 30, { "ab", "cd" } },
        { "feed after a width break is not a second line", u"abc \nde", 30, { "abc", "de" } },
        { "no-break space does not break", u"ab\xA0" u"cd", 30, { "ab\xC2\xA0" "cd" } },
        { "spaces before a line feed", u"ab  \ncd", 100, { "ab", "cd" } },
        { "trailing spaces", u"ab  ", 100, { "ab" } },
        { "empty text", u"", 100, {} },
        { "zero width", u"a b", 0, { "a", "b" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapped(c.text, c.width), c.lines) << c.what;
}

TEST(LineBreaker, ExtentsShorterThanTheTextDoNotReadPastThem)
{
    StringView text = u"aaa bbb ccc";
    std::vector<int> extents { 10, 20, 30 };
    auto lines = LineBreaker::wrap(text, extents, 50);
    ASSERT_FALSE(lines.empty());
    // Only three extents cover eleven code units, yet the last line must still end at the end of
    // the text.
    EXPECT_EQ(lines.back().end, static_cast<int>(text.size()));
}

TEST(LineBreaker, SingleLineIsTheWholeText)
{
    // single ignores line feeds: "a\nb" is one line from 0 to 3, and empty text gives no line at
    // all.
    EXPECT_EQ(LineBreaker::single(u"a\nb"), (std::vector<TextLine> { { 0, 3 } }));
    EXPECT_TRUE(LineBreaker::single(u"").empty());
}

}
}
