// Decodes arbitrary bytes as a skin picture and draws what decodes, stretched
// and doubled, so every pixel the decoder hands out is read.
#include "skin/BitmapLoader.h"
#include "skin/Painter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    skin::DecodedBitmap decoded = skin::decode_565(data, size);
    if (decoded.status != skin::BitmapStatus::ok)
        return 0;
    auto target = skin::Surface16::create(37, 23);
    skin::ImageSlice slice = skin::ImageSlice::whole(decoded.bitmap);
    auto op = skin::make_pixel_op(skin::PixelOpKind::key_half);
    skin::draw_slice(*target, target->bounds(), { -3, -2, 40, 27 }, slice, *op);
    slice.scale_shift = 1;
    slice.inner_bottom_right = { slice.inner_bottom_right.x * 2, slice.inner_bottom_right.y * 2 };
    slice.outer_bottom_right = slice.inner_bottom_right;
    skin::draw_slice(*target, target->bounds(), { 1, 1, 30, 20 }, slice, *op);
    skin::blit_scaled(*target, target->bounds(), { 0, 0, 37, 23 }, *decoded.bitmap, decoded.bitmap->bounds(), *op);
    return 0;
}
