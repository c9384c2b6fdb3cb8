/*
 * Splits a text into lines by walking words between break characters and measuring each candidate
 * line with the cumulative extents, ending a line after the last word that fit or at a line feed.
 */
#include "skin/LineBreaker.h"

namespace skin {
namespace {

int extent_at(const std::vector<int>& extents, int index)
{
    // An index before the text reads as width 0 and one past the extents as the last extent, so
    // missing widths add nothing.
    if (index < 0 || static_cast<size_t>(index) >= extents.size())
        return extents.empty() || index < 0 ? 0 : extents.back();
    return extents[static_cast<size_t>(index)];
}

int width_of(const std::vector<int>& extents, int start, int end)
{
    if (end <= start)
        return 0;
    // With extents [10, 20, 30], width_of(1, 3) = 30 - 10 = 20.
    return extent_at(extents, end - 1) - extent_at(extents, start - 1);
}

}

std::vector<TextLine> LineBreaker::wrap(StringView text, const std::vector<int>& extents, int width)
{
    std::vector<TextLine> lines;
    const int n = static_cast<int>(text.size());
    int start = 0;
    while (start < n) {
        int fitted = -1; // end of the last word that fits
        int end = n;
        bool feed = false;
        int next = n;
        int j = start;
        for (;;) {
            int word = j;
            while (j < n && !is_break(text[static_cast<size_t>(j)]))
                ++j;
            bool empty_word = j == word && fitted >= 0; // a run of breaks adds nothing worth a line
            // The first word of a line is never measured (fitted is still -1), so a word wider
            // than the line stays whole. Example: "ab cd" at 10 px a unit and width 30: after "ab"
            // fitted is 2, "ab cd" measures 50 > 30, so the line is [0, 2) and the next starts at
            // 3.
            if (!empty_word && fitted >= 0 && width_of(extents, start, j) > width) {
                end = fitted;
                break;
            }
            if (!empty_word)
                fitted = j;
            if (j >= n) {
                end = empty_word ? fitted : n;
                break;
            }
            if (text[static_cast<size_t>(j)] == u'\n') {
                end = empty_word ? fitted : j;
                feed = true;
                next = j + 1;
                break;
            }
            ++j;
        }
        lines.push_back({ start, end });
        start = end;
        if (feed) {
            start = next;
            if (start == n)
                lines.push_back({ n, n }); // a closing line feed starts an empty line
            continue;
        }
        // Broken for width: the breaks that ended the line belong to no line.
        while (start < n && is_break(text[static_cast<size_t>(start)]) && text[static_cast<size_t>(start)] != u'\n')
            ++start;
        if (start < n && text[static_cast<size_t>(start)] == u'\n')
            ++start;
    }
    return lines;
}

std::vector<TextLine> LineBreaker::single(StringView text)
{
    if (text.empty())
        return {};
    return { TextLine { 0, static_cast<int>(text.size()) } };
}

}
