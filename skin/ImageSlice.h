// A piece of a loaded picture as the skin refers to it: four corners that cut
// the part drawn (outer) and its stretchable centre (inner) out of a shared
// bitmap, the skin entry's flag byte and the skin's scale shift. Corners are
// in scaled units (design coordinates << scale_shift); a source pixel is the
// coordinate >> scale_shift, so at shift 1 every picture pixel is doubled.
// Copies share the bitmap.
#pragma once

#include "skin/Geometry.h"
#include "skin/Surface16.h"

#include <cstdint>
#include <memory>

namespace skin {

struct ImageSlice {
    Point outer_top_left;
    Point inner_top_left;
    Point inner_bottom_right;
    Point outer_bottom_right;
    std::shared_ptr<const Surface16> bitmap;
    uint8_t flag { 0 };
    int scale_shift { 0 };

    // A slice over the whole bitmap: both top-left corners (0, 0), both
    // bottom-right corners (width, height); shift 0. Empty for no bitmap.
    static ImageSlice whole(std::shared_ptr<const Surface16> bitmap);

    // The size of the outer rectangle in scaled units (what is drawn at
    // natural size).
    Size size() const
    {
        return { outer_bottom_right.x - outer_top_left.x, outer_bottom_right.y - outer_top_left.y };
    }
    // No bitmap or a bitmap of 0 x 0 pixels (what a failed load gives).
    bool empty() const { return !bitmap || bitmap->empty(); }
    // The corners are ordered (outer <= inner <= inner <= outer on both axes)
    // and every source pixel they name lies inside the bitmap. Drawing a slice
    // that is not valid draws nothing.
    bool valid() const;
};

}
