// A font made from a FontDescription: the platform font (or none when it
// could not be made) with its metrics, measuring and drawing of one line of
// text. Shared by reference count between the skin that made it and whoever
// took it from there.
#pragma once

#include "core/Text.h"
#include "skin/Color.h"
#include "skin/FontDescription.h"
#include "skin/Geometry.h"
#include "skin/RenderSurface.h"
#include "skin/Surface16.h"

#include <memory>
#include <vector>

namespace platform {
class PlatformFont;
}

namespace skin {

// Justified text is drawn as left-aligned.
enum class HorizontalAlign { left, center, right, justify };
enum class VerticalAlign { top, center, bottom };

struct TextExtent {
    int width { 0 };
    // The font's height metric.
    int height { 0 };
    // How many code units fit within the maximum extent (all without one).
    int fit { 0 };
    // On request: the width of the text up to and including each code unit.
    std::vector<int> extents;
};

class FontRep {
public:
    // Largest size x multiplier made into a font; larger ones make none.
    static constexpr int max_scaled_size = 400;

    // Makes the font; logs "Creating font: {FACE} elapsed=MS" when made,
    // "ERROR: FontRep::FontRep() Failed to create font" when the platform
    // fails, and "GetTextMetrics failed: {FACE}" when the metrics cannot be
    // read. Size 0 (or below 0, or above max_scaled_size after the
    // multiplier) makes no font. Never returns null.
    static std::shared_ptr<FontRep> create(const FontDescription& description);

    // The character height asked of the platform for a scaled size n (size x
    // multiplier): -T[n] from a table for n < 20, else -(n x 96 / 72).
    static int char_height_for(int n);

    ~FontRep();
    FontRep(const FontRep&) = delete;
    FontRep& operator=(const FontRep&) = delete;

    bool has_font() const { return m_font != nullptr; }
    const FontDescription& description() const { return m_description; }
    // The face name given to the platform (cut to 31 characters).
    const String& face() const { return m_face; }
    // The character height asked for (negative: glyph height without leading).
    int char_height() const { return m_char_height; }
    int height() const { return m_height; }
    int ascent() const { return m_height - m_descent; }
    int descent() const { return m_descent; }
    int internal_leading() const { return m_internal_leading; }

    // Measures text on one line. max_extent -1 means no limit (fit = all).
    // Without a font the result is all zeros.
    TextExtent measure(StringView text, int max_extent = -1, bool with_extents = false) const;

    // Draws text on one line inside rect (clipped to clip and to dst),
    // aligned as asked; with ellipsis the end of a text that does not fit is
    // replaced by "...". Pixels the text changes get the opaque bit; the
    // others stay as they were. Over key (magenta) pixels glyph edges are not
    // blended, so no magenta tint enters the text. Without a font nothing is
    // drawn.
    void draw_text(Surface16& dst, const Rect& clip, const Rect& rect, StringView text, Color colour,
        HorizontalAlign horizontal, VerticalAlign vertical, bool ellipsis) const;
    void draw_text(RenderSurface& dst, const Rect& rect, StringView text, Color colour, HorizontalAlign horizontal,
        VerticalAlign vertical, bool ellipsis) const;

private:
    explicit FontRep(const FontDescription& description);

    FontDescription m_description;
    String m_face;
    int m_char_height { 0 };
    int m_height { 0 };
    int m_descent { 0 };
    int m_internal_leading { 0 };
    std::unique_ptr<platform::PlatformFont> m_font;
};

}
