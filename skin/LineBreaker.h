// Greedy line breaking of a measured text. Breaks may fall at every code
// unit below 33 (space, tab, control characters) and at U+200B; a line feed
// always ends a line. A line ends before the word that would make it wider
// than the width; a word wider than the width alone stays whole on its line.
#pragma once

#include "core/Text.h"

#include <vector>

namespace skin {

struct TextLine {
    int start { 0 }; // first code unit
    int end { 0 }; // one past the last code unit drawn
    StringView of(StringView text) const { return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)); }
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

class LineBreaker {
public:
    static bool is_break(char16_t c) { return c < 33 || c == u'\x200B'; }

    // extents[i] is the width of text up to and including code unit i (as
    // the font measures it). An empty text has no lines. With extents that
    // do not match the text (fewer entries), the missing widths count as 0.
    static std::vector<TextLine> wrap(StringView text, const std::vector<int>& extents, int width);
    // The whole text as one line (no lines for an empty text).
    static std::vector<TextLine> single(StringView text);
};

}
