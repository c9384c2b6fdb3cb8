// Row operators: how a source row segment is combined into a destination row,
// one virtual call per segment, plain integer rules per pixel.
//
//   copy                 s
//   key                  d if s is the key pixel, else s
//   key_quarter          d if key; s if opaque-marked; else s + d/4
//   key_half             d if key; s if opaque-marked; else s + d/2
//   key_three_quarters   d if key; s if opaque-marked; else s + d/4 + d/2
//   opaque_only          s if opaque-marked, else d
//   fill                 the operator's colour
//   text_mark            s if s = d, else s with the opaque bit set
//   tint                 each channel of s x factor / 256
//   tint_over            d | tint(s)
//   dim                  d with each channel scaled to k/16
//   none                 d
//
// (d/4 and d/2 are per-channel shifts: (d >> 2) & 0x39E7, (d >> 1) & 0x7BEF.)
#pragma once

#include "skin/Color.h"

#include <cstdint>
#include <memory>

namespace skin {

enum class PixelOpKind {
    copy,
    key,
    key_quarter,
    key_half,
    key_three_quarters,
    opaque_only,
    fill,
    text_mark,
    tint,
    tint_over,
    dim,
    none,
};

class PixelOp {
public:
    virtual ~PixelOp() = default;

    virtual PixelOpKind kind() const = 0;

    // dst[i] = op(dst[i], src[i]) for i < count.
    virtual void straight(Pixel* dst, const Pixel* src, int count) const = 0;
    // Source position in 22.10 fixed point: dst[i] = op(dst[i], src[a >> 10])
    // with a = position, then a += step.
    virtual void scaled(Pixel* dst, const Pixel* src, int count, uint32_t position, uint32_t step) const = 0;
    // dst[i] = op(dst[i], src[(start + i) >> shift]): pixel doubling by shift.
    virtual void replicated(Pixel* dst, const Pixel* src, int count, int start, int shift) const = 0;
    // As replicated, but the unshifted position p (starting at start) wraps
    // from tile_end back to tile_start. Needs tile_start <= start < tile_end.
    virtual void replicated_tiled(Pixel* dst, const Pixel* src, int count, int start, int tile_start, int tile_end,
        int shift) const = 0;
    // A new operator of the same kind and parameters.
    virtual std::unique_ptr<PixelOp> clone() const = 0;
};

// Operators without parameters: copy, key, key_quarter, key_half,
// key_three_quarters, opaque_only, text_mark, none. (fill, tint, tint_over
// and dim have their own makers and give copy here.)
std::unique_ptr<PixelOp> make_pixel_op(PixelOpKind kind);
// Writes colour into every pixel.
std::unique_ptr<PixelOp> make_fill_op(Color colour);
// Channel factors in 1/256 (256 leaves a channel as it is; results above the
// channel's maximum are held at the maximum).
std::unique_ptr<PixelOp> make_tint_op(int red, int green, int blue);
std::unique_ptr<PixelOp> make_tint_over_op(int red, int green, int blue);
// Scales the destination to k/16 (k held to 0 ... 16); the source is not read.
std::unique_ptr<PixelOp> make_dim_op(int k);

// The operator that puts a widget's cache surface on screen, from the skin's
// "cache_alpha": -1 copies; otherwise level = value / 64 held to 0 ... 4
// selects key, key_quarter, key_half, key_three_quarters, opaque_only.
std::unique_ptr<PixelOp> make_cache_op(int cache_alpha);
// The dim operator for a brightness 0 ... 256: k = (brightness + 8) / 16, held
// to 0 ... 16 (used to darken what lies under an overlay form).
std::unique_ptr<PixelOp> make_brightness_op(int brightness);

}
