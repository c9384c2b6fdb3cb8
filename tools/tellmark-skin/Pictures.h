// Picture files of the skin tool: PNG sources read as RGBA and turned into
// 5-6-5 pixels (mostly transparent pixels become the key), 16-bit bitmaps
// written for the program, and 5-6-5 surfaces written as PNG with each
// channel widened by repeating its top bits (so white stays white).
#pragma once

#include "skin/Surface16.h"

#include <memory>
#include <string>

namespace tool {

struct PngPicture {
    std::unique_ptr<skin::Surface16> pixels;
    std::string error; // empty when read
};

// Alpha below 128 gives the key pixel; an opaque pixel that happens to be
// the key colour is moved off it by its lowest green bit. With mark_opaque
// every non-key pixel gets the opaque bit.
PngPicture read_png_as_565(const std::string& path, bool mark_opaque);
// An uncompressed 16-bit bitmap with 5-6-5 masks, rows bottom-up.
bool write_bmp_565(const std::string& path, const skin::Surface16& pixels);
bool write_png_from_565(const std::string& path, const skin::Surface16& pixels);

}
