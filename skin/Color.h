// A colour as the skin stores it (red, green, blue, alpha bytes) and the two
// 5-6-5 pixel values with fixed meanings in pictures and cache surfaces.
#pragma once

#include <cstdint>

namespace skin {

// Pixels are u16: red in bits 11-15, green in bits 5-10, blue in bits 0-4.
using Pixel = uint16_t;

// Magenta: pixels of this value are transparent for the key operators.
inline constexpr Pixel key_pixel = 0xF81F;
// The lowest green bit marks a non-key pixel as opaque for the translucent
// operators; a non-key pixel without it is translucent.
inline constexpr Pixel opaque_bit = 0x0020;

struct Color {
    uint8_t red { 0 };
    uint8_t green { 0 };
    uint8_t blue { 0 };
    uint8_t alpha { 255 };

    // The 5-6-5 pixel; alpha is ignored.
    constexpr Pixel to_565() const
    {
        return static_cast<Pixel>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
    }
    // The colour of a 5-6-5 pixel, each channel widened by repeating its top bits.
    static constexpr Color from_565(Pixel p)
    {
        unsigned r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
        return { static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
            static_cast<uint8_t>(b << 3 | b >> 2), 255 };
    }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}
