// The platform's font renderer: a face matched by name through fontconfig
// (fallbacks apply, so "Tahoma" becomes a face that is installed), opened
// with FreeType at a character height, measured and drawn anti-aliased into
// 16-bit 5-6-5 pixels. Bold and italic use the matched face's own styles
// when it has them and are made from the regular outline otherwise. A font
// caches its rendered glyphs: use each font from one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct FontRequest {
    // Below 0: the glyph height in pixels without internal leading; above 0:
    // the cell height; 0 is refused.
    int height { 0 };
    int weight { 400 };  // 700 and above is bold
    bool italic { false };
    bool underline { false };
    int charset { 1 };   // recorded; every face here covers the text it is given
    int quality { 5 };   // 3 draws without anti-aliasing, every other value with it
    std::u16string face;
};

struct FontMetrics {
    int height { 0 };
    int ascent { 0 };
    int descent { 0 };
    int internal_leading { 0 };
};

class PlatformFont {
public:
    // None when no face can be found or opened, or the height is 0 or absurd.
    static std::unique_ptr<PlatformFont> create(const FontRequest& request);
    ~PlatformFont();
    PlatformFont(const PlatformFont&) = delete;
    PlatformFont& operator=(const PlatformFont&) = delete;

    // False when the face gives no usable metrics.
    bool metrics(FontMetrics& out) const;
    // The pen advance of one character in whole pixels (0 for a character the
    // face cannot draw).
    int advance(char32_t c) const;
    // Draws text with the pen at x and the baseline at y into a width x height
    // buffer (pitch in bytes), clipped to it. Glyph coverage blends colour
    // over the pixels; over pixels equal to key only glyph pixels covered at
    // least half are written (with colour), so no blend with the key arises.
    void draw(uint16_t* pixels, int pitch, int width, int height, int x, int y, std::u32string_view text,
        uint16_t colour, uint16_t key) const;

private:
    struct Impl;
    explicit PlatformFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}
