/*
 * Converts between picture files and 16-bit 5-6-5 surfaces, using libpng's simplified API for PNG
 * and a byte string built by hand for BMP. Reading decodes to RGBA, checks the size against
 * Surface16::max_side and maps each pixel to the key or a 5-6-5 colour. Writing BMP lays out the
 * headers and padded rows; writing PNG expands each pixel to 8-bit RGB.
 */
#include "tools/tellmark-skin/Pictures.h"

#include "skin/Color.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <png.h>
#include <vector>

namespace tool {

PngPicture read_png_as_565(const std::string& path, bool mark_opaque)
{
    PngPicture out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        out.error = image.message[0] ? image.message : "cannot read";
        return out;
    }
    // Asking for RGBA makes libpng convert any source format to four bytes per pixel, indexed
    // below as p[0] to p[3].
    image.format = PNG_FORMAT_RGBA;
    // The size is checked before the buffer is allocated, so an oversized header cannot force a
    // huge allocation.
    if (image.width == 0 || image.height == 0 || image.width > skin::Surface16::max_side
        || image.height > skin::Surface16::max_side) {
        png_image_free(&image);
        out.error = "picture size out of range";
        return out;
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        out.error = image.message[0] ? image.message : "cannot decode";
        return out;
    }
    out.pixels = skin::Surface16::create(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < out.pixels->height(); ++y) {
        for (int x = 0; x < out.pixels->width(); ++x) {
            // size_t arithmetic keeps the byte offset from overflowing int on large pictures.
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            skin::Pixel pixel = skin::key_pixel;
            if (p[3] >= 128) {
                pixel = skin::Color { p[0], p[1], p[2], 255 }.to_565();
                if (mark_opaque || pixel == skin::key_pixel)
                    pixel |= skin::opaque_bit;
            }
            out.pixels->set(x, y, pixel);
        }
    }
    return out;
}

bool write_bmp_565(const std::string& path, const skin::Surface16& pixels)
{
    // Rows are padded to a multiple of four bytes: width 3 gives 6 bytes, rounded up to 8.
    const uint32_t stride = static_cast<uint32_t>((2 * pixels.width() + 3) & ~3);
    // A 14-byte file header and a 40-byte info header, then three 4-byte colour masks.
    const uint32_t data_offset = 14 + 40 + 12;
    std::string b = "BM";
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += static_cast<char>(v >> (8 * i));
    };
    // File size: for width 3 and height 2 it is 66 + 8 * 2 = 82 bytes. put writes each field
    // little-endian.
    put(data_offset + stride * pixels.height(), 4);
    put(0, 4);
    put(data_offset, 4);
    put(40, 4);
    put(static_cast<uint32_t>(pixels.width()), 4);
    put(static_cast<uint32_t>(pixels.height()), 4);
    put(1, 2);
    put(16, 2);
    put(3, 4); // bit fields: the masks below
    put(stride * pixels.height(), 4);
    put(3780, 4);
    put(3780, 4);
    put(0, 4);
    put(0, 4);
    put(0xF800, 4);
    put(0x07E0, 4);
    put(0x001F, 4);
    for (int y = pixels.height() - 1; y >= 0; --y) {
        for (int x = 0; x < pixels.width(); ++x)
            put(pixels.at(x, y), 2);
        for (uint32_t pad = 2 * pixels.width(); pad < stride; ++pad)
            b += '\0';
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

bool write_png_from_565(const std::string& path, const skin::Surface16& pixels)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(pixels.width()) * pixels.height() * 3);
    size_t i = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            skin::Color c = skin::Color::from_565(pixels.at(x, y));
            rgb[i++] = c.red;
            rgb[i++] = c.green;
            rgb[i++] = c.blue;
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width());
    image.height = static_cast<png_uint_32>(pixels.height());
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng take packed rows of width * 3 bytes; it returns non-zero on
    // success.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}
