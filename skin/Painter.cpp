#include "skin/Painter.h"

#include <algorithm>
#include <cstdint>

namespace skin {

namespace {

Rect visible_part(const Surface16& dst, const Rect& clip, const Rect& area)
{
    return area.intersected(clip).intersected(dst.bounds());
}

// One axis of a scaled blit: destination pixels [first, first + count) read
// source position (22.10) position + k x step for the k-th of them.
struct ScaledAxis {
    int first { 0 };
    int count { 0 };
    uint32_t position { 0 };
    uint32_t step { 0 };
};

// Maps dst [dst_start, dst_start + dst_len) onto src [src_start, src_start +
// src_len) and keeps the destination pixels inside [clip_start, clip_end)
// whose source pixel lies inside [0, src_extent).
ScaledAxis scaled_axis(int dst_start, int dst_len, int src_start, int src_len, int clip_start, int clip_end,
    int src_extent)
{
    ScaledAxis axis;
    if (dst_len <= 0 || src_len <= 0)
        return axis;
    int64_t step = static_cast<int64_t>(src_len) * 1024 / dst_len;
    int64_t k_lo = std::max<int64_t>(0, clip_start - static_cast<int64_t>(dst_start));
    int64_t k_hi = std::min<int64_t>(dst_len, clip_end - static_cast<int64_t>(dst_start));
    // Source pixel of k: src_start + (k x step >> 10); keep it in [0, src_extent).
    if (src_start < 0) {
        int64_t need = -static_cast<int64_t>(src_start) * 1024;
        k_lo = std::max(k_lo, step == 0 ? dst_len : (need + step - 1) / step);
    }
    int64_t room = (static_cast<int64_t>(src_extent) - src_start) * 1024; // k x step must stay below
    if (room <= 0)
        return axis;
    if (step > 0)
        k_hi = std::min(k_hi, (room + step - 1) / step);
    if (k_hi <= k_lo)
        return axis;
    axis.first = static_cast<int>(dst_start + k_lo);
    axis.count = static_cast<int>(k_hi - k_lo);
    axis.position = static_cast<uint32_t>(static_cast<int64_t>(src_start) * 1024 + k_lo * step);
    axis.step = static_cast<uint32_t>(step);
    return axis;
}

// One stretch of a nine-part axis: length destination pixels from dst_start
// reading scaled source positions from src_pos on; a tiled stretch wraps from
// tile_end back to tile_start.
struct Stretch {
    int dst_start { 0 };
    int length { 0 };
    int src_pos { 0 };
    bool tiled { false };
    int tile_start { 0 };
    int tile_end { 0 };

    void cut_front(int n)
    {
        dst_start += n;
        length -= n;
        if (tiled)
            src_pos = tile_start + (src_pos - tile_start + n) % (tile_end - tile_start);
        else
            src_pos += n;
    }
    // Scaled source position of the i-th pixel.
    int source_at(int i) const
    {
        if (tiled)
            return tile_start + (src_pos - tile_start + i) % (tile_end - tile_start);
        return src_pos + i;
    }
};

struct NinePartAxis {
    Stretch parts[3]; // head, middle, tail
};

// Lays out head, middle and tail over a destination of length pixels from
// dst_start, then clips them to [clip_start, clip_end): a cut at the front
// shortens the head first, then the middle (advancing its tile phase), then
// the tail; a cut at the end works from the tail backwards.
NinePartAxis nine_part_axis(int dst_start, int length, int o1, int i1, int i2, int o2, int clip_start,
    int clip_end)
{
    int head_len = i1 - o1, tail_len = o2 - i2;
    int h, t, tail_src;
    if (head_len + tail_len < length) {
        h = head_len;
        t = tail_len;
        tail_src = i2;
    } else {
        int m = length / 2;
        int o = (length - 1) / 2 + std::max(0, m - head_len);
        t = std::min(tail_len, o);
        tail_src = o2 - t;
        h = std::min(head_len, m) + std::max(0, o - tail_len);
    }
    // A slice without a stretchable centre repeats the one pixel at the inner
    // corner (the last pixel when the inner corner sits at the outer edge).
    int tile_start = i1, tile_end = i2;
    if (tile_start == tile_end) {
        tile_start = i1 < o2 ? i1 : o2 - 1;
        tile_end = tile_start + 1;
    }
    NinePartAxis axis;
    axis.parts[0] = { dst_start, h, o1, false, 0, 0 };
    axis.parts[1] = { dst_start + h, length - h - t, tile_start, true, tile_start, tile_end };
    axis.parts[2] = { dst_start + length - t, t, tail_src, false, 0, 0 };

    int front = clip_start - dst_start;
    for (Stretch& part : axis.parts) {
        if (front <= 0)
            break;
        int n = std::min(front, part.length);
        part.cut_front(n);
        front -= n;
    }
    int back = dst_start + length - clip_end;
    for (int i = 2; i >= 0 && back > 0; --i) {
        int n = std::min(back, axis.parts[i].length);
        axis.parts[i].length -= n;
        back -= n;
    }
    return axis;
}

}

void fill(Surface16& dst, const Rect& clip, const Rect& area, Color colour)
{
    Rect r = visible_part(dst, clip, area);
    if (r.empty())
        return;
    Pixel p = colour.to_565();
    for (int y = r.y; y < r.bottom(); ++y)
        std::fill_n(dst.row(y) + r.x, r.width, p);
}

void fill(RenderSurface& dst, const Rect& area, Color colour)
{
    if (Surface16* surface = dst.surface())
        fill(*surface, dst.clip(), area, colour);
}

void blit(Surface16& dst, const Rect& clip, Point at, const Surface16& src, const Rect& src_rect, const PixelOp& op)
{
    Rect from = src_rect.intersected(src.bounds());
    if (from.empty())
        return;
    Point shift = at - src_rect.origin(); // destination = source + shift
    Rect to = visible_part(dst, clip, from.translated(shift));
    if (to.empty())
        return;
    int sx = to.x - shift.x;
    for (int y = to.y; y < to.bottom(); ++y)
        op.straight(dst.row(y) + to.x, src.row(y - shift.y) + sx, to.width);
}

void blit(RenderSurface& dst, Point at, const Surface16& src, const Rect& src_rect, const PixelOp& op)
{
    if (Surface16* surface = dst.surface())
        blit(*surface, dst.clip(), at, src, src_rect, op);
}

void blit_scaled(Surface16& dst, const Rect& clip, const Rect& dst_rect, const Surface16& src, const Rect& src_rect,
    const PixelOp& op)
{
    Rect limit = clip.intersected(dst.bounds());
    if (limit.empty() || src.empty())
        return;
    ScaledAxis xs = scaled_axis(dst_rect.x, dst_rect.width, src_rect.x, src_rect.width, limit.x, limit.right(),
        src.width());
    ScaledAxis ys = scaled_axis(dst_rect.y, dst_rect.height, src_rect.y, src_rect.height, limit.y,
        limit.bottom(), src.height());
    if (xs.count <= 0 || ys.count <= 0)
        return;
    uint32_t row_pos = ys.position;
    for (int y = ys.first; y < ys.first + ys.count; ++y, row_pos += ys.step)
        op.scaled(dst.row(y) + xs.first, src.row(static_cast<int>(row_pos >> 10)), xs.count, xs.position, xs.step);
}

void blit_scaled(RenderSurface& dst, const Rect& dst_rect, const Surface16& src, const Rect& src_rect,
    const PixelOp& op)
{
    if (Surface16* surface = dst.surface())
        blit_scaled(*surface, dst.clip(), dst_rect, src, src_rect, op);
}

void draw_slice(Surface16& dst, const Rect& clip, const Rect& dst_rect, const ImageSlice& slice, const PixelOp& op)
{
    Rect limit = visible_part(dst, clip, dst_rect);
    if (limit.empty() || !slice.valid() || slice.size().empty())
        return;
    const Surface16& src = *slice.bitmap;
    int shift = slice.scale_shift;
    NinePartAxis xs = nine_part_axis(dst_rect.x, dst_rect.width, slice.outer_top_left.x, slice.inner_top_left.x,
        slice.inner_bottom_right.x, slice.outer_bottom_right.x, limit.x, limit.right());
    NinePartAxis ys = nine_part_axis(dst_rect.y, dst_rect.height, slice.outer_top_left.y, slice.inner_top_left.y,
        slice.inner_bottom_right.y, slice.outer_bottom_right.y, limit.y, limit.bottom());
    for (const Stretch& rows : ys.parts) {
        for (int r = 0; r < rows.length; ++r) {
            Pixel* out = dst.row(rows.dst_start + r);
            const Pixel* in = src.row(rows.source_at(r) >> shift);
            for (const Stretch& cols : xs.parts) {
                if (cols.length <= 0)
                    continue;
                if (cols.tiled)
                    op.replicated_tiled(out + cols.dst_start, in, cols.length, cols.src_pos, cols.tile_start,
                        cols.tile_end, shift);
                else
                    op.replicated(out + cols.dst_start, in, cols.length, cols.src_pos, shift);
            }
        }
    }
}

void draw_slice(RenderSurface& dst, const Rect& dst_rect, const ImageSlice& slice, const PixelOp& op)
{
    if (Surface16* surface = dst.surface())
        draw_slice(*surface, dst.clip(), dst_rect, slice, op);
}

}
