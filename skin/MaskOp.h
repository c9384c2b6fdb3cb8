// The row operator of an image with a "mask" picture: the mask has the size
// of the source picture, and the low 5 bits (blue) of the mask pixel at the
// source pixel's column and row give its weight e: 0 keeps the destination,
// 31 copies the source, otherwise each channel becomes d + (s - d) x e / 32.
//
// The operator finds the mask pixel from where the source pixel lies in the
// source bitmap, so it is made for one source bitmap and one mask of the same
// size and must only be given rows of that bitmap.
#pragma once

#include "skin/PixelOp.h"
#include "skin/Surface16.h"

#include <memory>

namespace skin {

// Null when the sizes differ or either surface is missing.
std::unique_ptr<PixelOp> make_mask_op(std::shared_ptr<const Surface16> source, std::shared_ptr<const Surface16> mask);

}
