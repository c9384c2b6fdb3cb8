/*
 * Builds a PixelOp that mixes each source pixel into the destination by a weight read from a mask
 * surface of the same size. Each of the four row routines walks source columns as its caller asks
 * (one to one, 22.10 fixed-point steps, or shifted positions with optional tile wrapping) and
 * reads the mask at the same column. Each op shares ownership of both surfaces, so clones keep
 * them alive.
 */
#include "skin/MaskOp.h"

#include <cstddef>

namespace skin {

namespace {

Pixel blend(Pixel d, Pixel s, Pixel m)
{
    // Only the mask's low 5 bits count. Example with e = 16: red 0 toward 31 gives 0 + 31 x 16 /
    // 32 = 15, and red 31 toward 0 gives 31 - 15 = 16, since the division truncates toward zero.
    const int e = m & 0x1F;
    if (e == 0)
        return d;
    if (e == 31)
        return s;
    auto channel = [e](int dv, int sv) { return dv + (sv - dv) * e / 32; };
    // Channels are unpacked as 5-6-5: red in the top 5 bits, green in the middle 6, blue in the
    // low 5.
    int r = channel(d >> 11, s >> 11);
    int g = channel((d >> 5) & 0x3F, (s >> 5) & 0x3F);
    int b = channel(d & 0x1F, s & 0x1F);
    return static_cast<Pixel>(r << 11 | g << 5 | b);
}

class MaskOp final : public PixelOp {
public:
    MaskOp(std::shared_ptr<const Surface16> source, std::shared_ptr<const Surface16> mask)
        : m_source(std::move(source)), m_mask(std::move(mask))
    {
    }

    PixelOpKind kind() const override { return PixelOpKind::copy; }

    void straight(Pixel* dst, const Pixel* src, int count) const override
    {
        const Pixel* mask = mask_row(src);
        for (int i = 0; i < count; ++i)
            dst[i] = blend(dst[i], src[i], mask[i]);
    }

    void scaled(Pixel* dst, const Pixel* src, int count, uint32_t position, uint32_t step) const override
    {
        const Pixel* mask = mask_row(src);
        // position is 22.10 fixed point, so position >> 10 is the source column, and the mask is
        // read at that same column.
        for (int i = 0; i < count; ++i, position += step)
            dst[i] = blend(dst[i], src[position >> 10], mask[position >> 10]);
    }

    void replicated(Pixel* dst, const Pixel* src, int count, int start, int shift) const override
    {
        const Pixel* mask = mask_row(src);
        for (int i = 0; i < count; ++i)
            dst[i] = blend(dst[i], src[(start + i) >> shift], mask[(start + i) >> shift]);
    }

    void replicated_tiled(Pixel* dst, const Pixel* src, int count, int start, int tile_start, int tile_end,
        int shift) const override
    {
        const Pixel* mask = mask_row(src);
        int p = start;
        for (int i = 0; i < count; ++i) {
            dst[i] = blend(dst[i], src[p >> shift], mask[p >> shift]);
            // Past tile_end the position wraps to tile_start, repeating the tile across the row.
            if (++p >= tile_end)
                p = tile_start;
        }
    }

    std::unique_ptr<PixelOp> clone() const override { return std::make_unique<MaskOp>(m_source, m_mask); }

private:
    // Same size means same pitch: the mask pixel lies at the same byte
    // offset from the mask's first row as the source pixel from the source's.
    const Pixel* mask_row(const Pixel* src) const
    {
        const auto offset = reinterpret_cast<const uint8_t*>(src) - reinterpret_cast<const uint8_t*>(m_source->row(0));
        return reinterpret_cast<const Pixel*>(reinterpret_cast<const uint8_t*>(m_mask->row(0)) + offset);
    }

    std::shared_ptr<const Surface16> m_source;
    std::shared_ptr<const Surface16> m_mask;
};

}

std::unique_ptr<PixelOp> make_mask_op(std::shared_ptr<const Surface16> source, std::shared_ptr<const Surface16> mask)
{
    // An empty source also gives null.
    if (!source || !mask || source->size() != mask->size() || source->empty())
        return nullptr;
    return std::make_unique<MaskOp>(std::move(source), std::move(mask));
}

}
