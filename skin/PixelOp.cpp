/*
 * Implements the row operators declared in the header as one class template, RuleOp, built once
 * per rule struct. Each rule is a small value type with a static kind and an operator() that takes
 * the destination and source pixels. RuleOp runs that rule over a row in four addressing patterns:
 * straight, fixed-point scaled, pixel-doubled, and pixel-doubled with wrap-around. The maker
 * functions pick the rule, clamp any parameters (colour, tint factors, dim level) and store them
 * in it, and clone copies the rule value with its parameters.
 */
#include "skin/PixelOp.h"

#include <algorithm>

namespace skin {

namespace {

// Per-channel halves and quarters of a 5-6-5 pixel.
constexpr Pixel half(Pixel d) { return static_cast<Pixel>((d >> 1) & 0x7BEF); }
// The masks clear the bits that the shift carries in from the neighbouring channel. 0x7BEF zeroes
// the top bit of red, green and blue, and 0x39E7 zeroes the top two, so each channel is halved or
// quartered on its own.
constexpr Pixel quarter(Pixel d) { return static_cast<Pixel>((d >> 2) & 0x39E7); }
constexpr bool is_opaque(Pixel s) { return (s & opaque_bit) != 0; }

struct CopyRule {
    static constexpr PixelOpKind kind = PixelOpKind::copy;
    Pixel operator()(Pixel, Pixel s) const { return s; }
};

struct KeyRule {
    static constexpr PixelOpKind kind = PixelOpKind::key;
    Pixel operator()(Pixel d, Pixel s) const { return s == key_pixel ? d : s; }
};

struct KeyQuarterRule {
    static constexpr PixelOpKind kind = PixelOpKind::key_quarter;
    Pixel operator()(Pixel d, Pixel s) const
    {
        if (s == key_pixel)
            return d;
        return is_opaque(s) ? s : static_cast<Pixel>(s + quarter(d));
    }
};

struct KeyHalfRule {
    static constexpr PixelOpKind kind = PixelOpKind::key_half;
    Pixel operator()(Pixel d, Pixel s) const
    {
        if (s == key_pixel)
            return d;
        return is_opaque(s) ? s : static_cast<Pixel>(s + half(d));
    }
};

struct KeyThreeQuartersRule {
    static constexpr PixelOpKind kind = PixelOpKind::key_three_quarters;
    Pixel operator()(Pixel d, Pixel s) const
    {
        if (s == key_pixel)
            return d;
        // d/4 + d/2 gives three quarters per channel, rounded down twice; a blue channel of 31
        // gives 7 + 15 = 22.
        return is_opaque(s) ? s : static_cast<Pixel>(s + quarter(d) + half(d));
    }
};

struct OpaqueOnlyRule {
    static constexpr PixelOpKind kind = PixelOpKind::opaque_only;
    Pixel operator()(Pixel d, Pixel s) const { return is_opaque(s) ? s : d; }
};

struct FillRule {
    static constexpr PixelOpKind kind = PixelOpKind::fill;
    Pixel colour;
    Pixel operator()(Pixel, Pixel) const { return colour; }
};

struct TextMarkRule {
    static constexpr PixelOpKind kind = PixelOpKind::text_mark;
    // A source equal to the destination is written unchanged; any other source pixel is written
    // with the opaque bit forced on.
    Pixel operator()(Pixel d, Pixel s) const { return s == d ? s : static_cast<Pixel>(s | opaque_bit); }
};

// Channel factors in 1/256, results held at each channel's maximum.
struct Tint {
    unsigned red, green, blue;
    Pixel operator()(Pixel s) const
    {
        // Example: red 20 with factor 128 gives (20 x 128) >> 8 = 10, and with factor 512 it gives
        // 40, held to 31. Factors are capped at 65536, so even 63 x 65536 stays well inside
        // unsigned range.
        unsigned r = std::min(31u, ((s >> 11) * red) >> 8);
        unsigned g = std::min(63u, (((s >> 5) & 0x3F) * green) >> 8);
        unsigned b = std::min(31u, ((s & 0x1F) * blue) >> 8);
        return static_cast<Pixel>(r << 11 | g << 5 | b);
    }
};

struct TintRule {
    static constexpr PixelOpKind kind = PixelOpKind::tint;
    Tint tint;
    Pixel operator()(Pixel, Pixel s) const { return tint(s); }
};

struct TintOverRule {
    static constexpr PixelOpKind kind = PixelOpKind::tint_over;
    Tint tint;
    Pixel operator()(Pixel d, Pixel s) const { return static_cast<Pixel>(d | tint(s)); }
};

// Each channel scaled to k/16 (k = 1 gives (d >> 4) & 0x0861, k = 2 gives
// (d >> 3) & 0x18E3, and so on: floor(channel x k / 16)).
struct DimRule {
    static constexpr PixelOpKind kind = PixelOpKind::dim;
    unsigned k;
    Pixel operator()(Pixel d, Pixel) const
    {
        // Example with k = 8: green 63 becomes (63 x 8) >> 4 = 31 and red 31 becomes 15. k = 16
        // leaves d unchanged, and k = 0 gives 0.
        unsigned r = ((d >> 11) * k) >> 4;
        unsigned g = (((d >> 5) & 0x3F) * k) >> 4;
        unsigned b = ((d & 0x1F) * k) >> 4;
        return static_cast<Pixel>(r << 11 | g << 5 | b);
    }
};

struct NoneRule {
    static constexpr PixelOpKind kind = PixelOpKind::none;
    Pixel operator()(Pixel d, Pixel) const { return d; }
};

template<typename Rule>
class RuleOp final : public PixelOp {
public:
    explicit RuleOp(Rule rule = {}) : m_rule(rule) { }

    PixelOpKind kind() const override { return Rule::kind; }

    void straight(Pixel* dst, const Pixel* src, int count) const override
    {
        for (int i = 0; i < count; ++i)
            dst[i] = m_rule(dst[i], src[i]);
    }

    void scaled(Pixel* dst, const Pixel* src, int count, uint32_t position, uint32_t step) const override
    {
        // The source index is the integer part of position. With position 0 and step 512 the reads
        // are src[0], src[0], src[1], src[1] (doubling); step 2048 reads every second pixel.
        for (int i = 0; i < count; ++i, position += step)
            dst[i] = m_rule(dst[i], src[position >> 10]);
    }

    void replicated(Pixel* dst, const Pixel* src, int count, int start, int shift) const override
    {
        for (int i = 0; i < count; ++i)
            dst[i] = m_rule(dst[i], src[(start + i) >> shift]);
    }

    void replicated_tiled(Pixel* dst, const Pixel* src, int count, int start, int tile_start, int tile_end,
        int shift) const override
    {
        int p = start;
        // Example: start 3, tile_start 2, tile_end 6 and shift 1 give p = 3, 4, 5, 2, 3, so the
        // source indices are 1, 2, 2, 1, 1. The check after each pixel keeps p inside the tile.
        for (int i = 0; i < count; ++i) {
            dst[i] = m_rule(dst[i], src[p >> shift]);
            if (++p >= tile_end)
                p = tile_start;
        }
    }

    std::unique_ptr<PixelOp> clone() const override { return std::make_unique<RuleOp>(m_rule); }

private:
    Rule m_rule;
};

// Negative tint factors become 0, which drops the channel, and factors above 65536 are held at
// 65536.
unsigned factor(int value) { return static_cast<unsigned>(std::clamp(value, 0, 65536)); }

}

std::unique_ptr<PixelOp> make_pixel_op(PixelOpKind kind)
{
    // The kinds that take parameters, and any value outside the enumeration, fall through to copy.
    switch (kind) {
    case PixelOpKind::key:
        return std::make_unique<RuleOp<KeyRule>>();
    case PixelOpKind::key_quarter:
        return std::make_unique<RuleOp<KeyQuarterRule>>();
    case PixelOpKind::key_half:
        return std::make_unique<RuleOp<KeyHalfRule>>();
    case PixelOpKind::key_three_quarters:
        return std::make_unique<RuleOp<KeyThreeQuartersRule>>();
    case PixelOpKind::opaque_only:
        return std::make_unique<RuleOp<OpaqueOnlyRule>>();
    case PixelOpKind::text_mark:
        return std::make_unique<RuleOp<TextMarkRule>>();
    case PixelOpKind::none:
        return std::make_unique<RuleOp<NoneRule>>();
    case PixelOpKind::copy:
    case PixelOpKind::fill:
    case PixelOpKind::tint:
    case PixelOpKind::tint_over:
    case PixelOpKind::dim:
        break;
    }
    return std::make_unique<RuleOp<CopyRule>>();
}

std::unique_ptr<PixelOp> make_fill_op(Color colour)
{
    return std::make_unique<RuleOp<FillRule>>(FillRule { colour.to_565() });
}

std::unique_ptr<PixelOp> make_tint_op(int red, int green, int blue)
{
    return std::make_unique<RuleOp<TintRule>>(TintRule { { factor(red), factor(green), factor(blue) } });
}

std::unique_ptr<PixelOp> make_tint_over_op(int red, int green, int blue)
{
    return std::make_unique<RuleOp<TintOverRule>>(TintOverRule { { factor(red), factor(green), factor(blue) } });
}

std::unique_ptr<PixelOp> make_dim_op(int k)
{
    return std::make_unique<RuleOp<DimRule>>(DimRule { static_cast<unsigned>(std::clamp(k, 0, 16)) });
}

std::unique_ptr<PixelOp> make_cache_op(int cache_alpha)
{
    if (cache_alpha == -1)
        return make_pixel_op(PixelOpKind::copy);
    static constexpr PixelOpKind by_level[] = { PixelOpKind::key, PixelOpKind::key_quarter, PixelOpKind::key_half,
        PixelOpKind::key_three_quarters, PixelOpKind::opaque_only };
    // Only -1 copies. For any other value the division truncates toward zero: 130 gives level 2
    // (key_half), 300 gives 4 (opaque_only), and -50 and -100 give 0 and -1, both held to 0 (key).
    return make_pixel_op(by_level[std::clamp(cache_alpha / 64, 0, 4)]);
}

// Example: 128 gives (128 + 8) / 16 = 8, which is half brightness, and 0 gives 0. 272 gives 17,
// which make_dim_op holds to 16. Adding 8 rounds to the nearest sixteenth.
std::unique_ptr<PixelOp> make_brightness_op(int brightness)
{
    // Held first so that the sum cannot overflow for absurd values.
    return make_dim_op((std::clamp(brightness, -16, 272) + 8) / 16);
}

}
