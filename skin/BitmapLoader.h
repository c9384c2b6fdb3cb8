// Loads the skin's pictures: uncompressed 16-bit 5-6-5 ".bmp" files, bottom-up
// (positive height) or top-down (negative height), rows padded to 4 bytes.
// Anything else (another depth, a truncated file, absurd sizes) gives an
// empty picture (0 x 0) and a log line.
#pragma once

#include "core/Text.h"
#include "skin/ImageSlice.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace skin {

enum class BitmapStatus {
    ok,
    not_16_bit,  // not a bitmap, or a depth other than 16 bits
    truncated,   // headers or pixel rows past the end of the data
    bad_size,    // width or height 0, negative width, or a side above Surface16::max_side
    malformed,   // pixel data said to start inside the headers
    no_memory,
};

struct DecodedBitmap {
    BitmapStatus status { BitmapStatus::not_16_bit };
    std::shared_ptr<Surface16> bitmap; // set when status is ok
};

// Decodes a whole ".bmp" file held in memory. Never reads outside data.
DecodedBitmap decode_565(const uint8_t* data, size_t size);

// Reads the file at path (a device path) and decodes it into a whole-bitmap
// ImageSlice. On failure logs "load_565 <path> is not 16bit bitmap" (wrong
// depth, or not a bitmap) or "load_565 <path> failed to load" (missing,
// truncated or unusable) and returns an ImageSlice over a 0 x 0 bitmap.
ImageSlice load_565(StringView path);

}
