/*
 * Makes a platform font from a FontDescription, then measures and draws single lines of UTF-16
 * text by code point. create scales the size, asks the platform for the font and reads its
 * metrics, and the FontRep is returned even when any of this fails. measure adds per-code-point
 * advances and maps them back onto code units. draw_text copies the visible destination area into
 * a shared scratch surface, lets the platform draw the glyphs there, then carries the result back
 * through the text-mark pixel operator.
 */
#include "skin/FontRep.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "platform/PlatformFont.h"
#include "skin/PixelOp.h"
#include "skin/TextScratch.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace skin {

namespace {

constexpr size_t max_face_length = 31;
constexpr std::u32string_view ellipsis_text = U"...";

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code points of text; unpaired surrogates become U+FFFD. units[i] is how
// many code units the first i + 1 code points cover.
std::u32string code_points(StringView text, std::vector<int>* units = nullptr)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            // Combines a high and low surrogate into one code point above U+FFFF and skips the low
            // half.
            out.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            out.push_back(is_high_surrogate(c) || is_low_surrogate(c) ? U'\uFFFD' : char32_t(c));
        }
        if (units)
            units->push_back(static_cast<int>(i + 1));
    }
    return out;
}

}

int FontRep::char_height_for(int n)
{
    static constexpr int table[20] = { 0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15, 16, 18, 19, 20, 21, 23, 24, 25 };
    if (n >= 0 && n < 20)
        return -table[n];
    // Computed in 64 bits so that large sizes do not overflow before the division.
    return -static_cast<int>(static_cast<int64_t>(n) * 96 / 72);
}

FontRep::FontRep(const FontDescription& description)
    : m_description(description)
    , m_face(description.face.substr(0, max_face_length))
{
}

FontRep::~FontRep() = default;

std::shared_ptr<FontRep> FontRep::create(const FontDescription& description)
{
    std::shared_ptr<FontRep> font(new FontRep(description));
    // Size times multiplier in 64 bits, so that a large product neither overflows nor wraps into
    // range.
    int64_t n = static_cast<int64_t>(description.size) * description.size_multiplier;
    // A size of 0 gives a font-less FontRep without logging anything.
    if (n == 0)
        return font;
    uint32_t started = os::tick_count();
    // Negative products and those above max_scaled_size skip the request and reach the error
    // below.
    if (n > 0 && n <= max_scaled_size) {
        font->m_char_height = char_height_for(static_cast<int>(n));
        platform::FontRequest request;
        request.height = font->m_char_height;
        request.weight = description.bold ? 700 : 400;
        request.italic = description.italic;
        request.underline = description.underline;
        request.charset = 1;
        request.quality = 5;
        request.face = font->m_face;
        font->m_font = platform::PlatformFont::create(request);
    }
    if (!font->m_font) {
        os::get_log() << "ERROR: FontRep::FontRep() Failed to create font\n";
        return font;
    }
    os::get_log() << "Creating font: {" << font->m_face << "} elapsed=" << (os::tick_count() - started) << "\n";
    platform::FontMetrics metrics;
    if (font->m_font->metrics(metrics)) {
        font->m_height = metrics.height;
        font->m_descent = metrics.descent;
        font->m_internal_leading = metrics.internal_leading;
    } else {
        os::get_log() << "GetTextMetrics failed: {" << font->m_face << "}\n";
    }
    return font;
}

TextExtent FontRep::measure(StringView text, int max_extent, bool with_extents) const
{
    TextExtent result;
    if (!m_font)
        return result;
    result.height = m_height;
    std::vector<int> units;
    std::u32string points = code_points(text, &units);
    if (with_extents)
        result.extents.assign(text.size(), 0);
    int width = 0;
    // Without a limit every code unit fits; with one, fit grows only while the running width stays
    // within max_extent.
    int fit = max_extent == -1 ? static_cast<int>(text.size()) : 0;
    int covered = 0; // code units measured so far
    for (size_t i = 0; i < points.size(); ++i) {
        width += m_font->advance(points[i]);
        // Both halves of a surrogate pair end where the pair ends.
        for (; covered < units[i]; ++covered) {
            if (with_extents)
                result.extents[covered] = width;
            if (max_extent != -1 && width <= max_extent)
                fit = covered + 1;
        }
    }
    result.width = width;
    result.fit = fit;
    return result;
}

void FontRep::draw_text(Surface16& dst, const Rect& clip, const Rect& rect, StringView text, Color colour,
    HorizontalAlign horizontal, VerticalAlign vertical, bool ellipsis) const
{
    if (!m_font || text.empty())
        return;
    Rect visible = rect.intersected(clip).intersected(dst.bounds());
    if (visible.empty())
        return;
    // The scratch is shared and only as large as the visible part, so one call's scratch contents
    // do not outlive the next reserve.
    Surface16* scratch = TextScratch::shared().reserve(visible.size());
    if (!scratch)
        return;

    std::u32string points = code_points(text);
    auto width_of = [this](std::u32string_view s) {
        int w = 0;
        for (char32_t c : s)
            w += m_font->advance(c);
        return w;
    };
    int text_width = width_of(points);
    if (ellipsis && text_width > rect.width) {
        // Keeps as many leading code points as fit in the width left after "...". For example,
        // with width 50, an ellipsis of 12 and advances of 10, room is 38 and three points are
        // kept.
        int room = rect.width - width_of(ellipsis_text);
        size_t keep = 0;
        for (int w = 0; keep < points.size(); ++keep) {
            w += m_font->advance(points[keep]);
            if (w > room)
                break;
        }
        points.resize(keep);
        points += ellipsis_text;
        text_width = width_of(points);
    }
    int x = 0;
    if (horizontal == HorizontalAlign::center)
        x = (rect.width - text_width) / 2;
    else if (horizontal == HorizontalAlign::right)
        x = rect.width - text_width;
    int y = 0;
    if (vertical == VerticalAlign::center)
        y = (rect.height - m_height) / 2;
    else if (vertical == VerticalAlign::bottom)
        y = rect.height - m_height;

    // Made once on first use and shared by every later call.
    static const std::unique_ptr<PixelOp> copy = make_pixel_op(PixelOpKind::copy);
    // The scratch starts as a copy of the destination under the text.
    for (int r = 0; r < visible.height; ++r)
        copy->straight(scratch->row(r), dst.row(visible.y + r) + visible.x, visible.width);
    // Positions inside the scratch, whose (0, 0) is the visible part's corner.
    Point offset = rect.origin() - visible.origin();
    m_font->draw(scratch->row(0), scratch->pitch(), visible.width, visible.height, offset.x + x,
        offset.y + y + ascent(), points, colour.to_565(), key_pixel);
    static const std::unique_ptr<PixelOp> mark = make_pixel_op(PixelOpKind::text_mark);
    for (int r = 0; r < visible.height; ++r)
        mark->straight(dst.row(visible.y + r) + visible.x, scratch->row(r), visible.width);
}

void FontRep::draw_text(RenderSurface& dst, const Rect& rect, StringView text, Color colour,
    HorizontalAlign horizontal, VerticalAlign vertical, bool ellipsis) const
{
    // Draws nothing when the render surface has no surface.
    if (Surface16* surface = dst.surface())
        draw_text(*surface, dst.clip(), rect, text, colour, horizontal, vertical, ellipsis);
}

}
