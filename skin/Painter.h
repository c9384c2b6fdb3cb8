// The painters: fill, plain and scaled blits, and nine-part drawing of an
// ImageSlice. Each clips first (to the destination surface and the given
// clip rectangle, and to the source surface), returns early when nothing is
// left, and then works a row at a time through the PixelOp. A missing
// surface draws nothing. Source and destination must not be the same pixels.
#pragma once

#include "skin/Color.h"
#include "skin/Geometry.h"
#include "skin/ImageSlice.h"
#include "skin/PixelOp.h"
#include "skin/RenderSurface.h"
#include "skin/Surface16.h"

namespace skin {

// Fills area with colour.
void fill(Surface16& dst, const Rect& clip, const Rect& area, Color colour);
void fill(RenderSurface& dst, const Rect& area, Color colour);

// Combines the source rectangle src_rect of src into dst with its top-left
// corner at at.
void blit(Surface16& dst, const Rect& clip, Point at, const Surface16& src, const Rect& src_rect, const PixelOp& op);
void blit(RenderSurface& dst, Point at, const Surface16& src, const Rect& src_rect, const PixelOp& op);

// Stretches src_rect of src over dst_rect with 22.10 steps (source extent x
// 1024 / destination extent on each axis).
void blit_scaled(Surface16& dst, const Rect& clip, const Rect& dst_rect, const Surface16& src, const Rect& src_rect,
    const PixelOp& op);
void blit_scaled(RenderSurface& dst, const Rect& dst_rect, const Surface16& src, const Rect& src_rect,
    const PixelOp& op);

// Draws slice over dst_rect: corners keep their size, the centre part is
// repeated as a tile (nine-part stretching). A slice whose corners are not
// valid (see ImageSlice::valid) draws nothing.
void draw_slice(Surface16& dst, const Rect& clip, const Rect& dst_rect, const ImageSlice& slice, const PixelOp& op);
void draw_slice(RenderSurface& dst, const Rect& dst_rect, const ImageSlice& slice, const PixelOp& op);

}
