/*
 * Builds slices that cover a whole bitmap, and checks that a slice's corners are ordered and lie
 * inside its bitmap.
 */
#include "skin/ImageSlice.h"

namespace skin {

ImageSlice ImageSlice::whole(std::shared_ptr<const Surface16> bitmap)
{
    ImageSlice slice;
    // With no bitmap, all corners stay at (0, 0) and the slice is empty.
    if (bitmap) {
        Point size { bitmap->width(), bitmap->height() };
        slice.inner_bottom_right = size;
        slice.outer_bottom_right = size;
    }
    slice.bitmap = std::move(bitmap);
    return slice;
}

namespace {

// One axis: ordered corners whose pixels, once shifted down, lie in [0, extent).
bool axis_valid(int o1, int i1, int i2, int o2, int extent, int shift)
{
    if (o1 < 0 || o1 > i1 || i1 > i2 || i2 > o2)
        return false;
    // An axis of zero width names no pixel, so only the ordering matters.
    if (o1 == o2)
        return true;
    // The last scaled coordinate, o2 - 1, shifted down gives the last source pixel. For example,
    // o2 = 200 at shift 1 needs 99 < extent.
    return ((o2 - 1) >> shift) < extent;
}

}

bool ImageSlice::valid() const
{
    // An empty slice is never valid, which also guarantees that bitmap is non-null below.
    if (empty() || scale_shift < 0 || scale_shift > 15)
        return false;
    return axis_valid(outer_top_left.x, inner_top_left.x, inner_bottom_right.x, outer_bottom_right.x,
               bitmap->width(), scale_shift)
        && axis_valid(outer_top_left.y, inner_top_left.y, inner_bottom_right.y, outer_bottom_right.y,
            bitmap->height(), scale_shift);
}

}
