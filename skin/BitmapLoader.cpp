/*
 * Checks a BMP file's headers field by field and refuses the file before allocating when any size
 * or offset is out of range. It then copies the 16-bit pixels row by row into a Surface16.
 * load_565 reads the whole file into memory first and turns every failure into an empty picture.
 */
#include "skin/BitmapLoader.h"

#include "core/File.h"
#include "core/Log.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace skin {

namespace {

constexpr size_t file_header_size = 14;
constexpr size_t headers_size = 54; // file header + 40-byte information header
// Files larger than this are not skin pictures; refusing them up front
// keeps a hostile file from making us read gigabytes.
constexpr int64_t max_file_size = 64 * 1024 * 1024;

// Little-endian reads, as BMP stores its fields.
uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32_at(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}
int32_t i32_at(const uint8_t* p) { return static_cast<int32_t>(u32_at(p)); }

}

DecodedBitmap decode_565(const uint8_t* data, size_t size)
{
    DecodedBitmap result;
    if (size < 2 || data[0] != 'B' || data[1] != 'M') {
        // Fewer than two bytes count as truncated; two or more bytes without the "BM" signature
        // count as not a bitmap.
        result.status = size < 2 ? BitmapStatus::truncated : BitmapStatus::not_16_bit;
        return result;
    }
    if (size < headers_size) {
        result.status = BitmapStatus::truncated;
        return result;
    }
    const uint8_t* info = data + file_header_size;
    // Field offsets from the BMP layout: the pixel-data offset sits at byte 10 of the file header,
    // and width, height and bit count at bytes 4, 8 and 14 of the information header.
    uint32_t data_offset = u32_at(data + 10);
    int32_t width = i32_at(info + 4);
    int32_t height = i32_at(info + 8);
    uint16_t bit_count = u16_at(info + 14);
    if (bit_count != 16) {
        result.status = BitmapStatus::not_16_bit;
        return result;
    }
    // INT32_MIN is refused because std::abs of it overflows.
    if (width <= 0 || height == 0 || height == INT32_MIN || width > Surface16::max_side
        || std::abs(height) > Surface16::max_side) {
        result.status = BitmapStatus::bad_size;
        return result;
    }
    if (data_offset < headers_size) {
        result.status = BitmapStatus::malformed;
        return result;
    }
    int rows = std::abs(height);
    size_t row_bytes = static_cast<size_t>(width) * 2;
    // Rows are padded to 4 bytes: width 3 has 6 pixel bytes and a stride of 8.
    size_t stride = (16 * static_cast<size_t>(width) + 31) / 32 * 4;
    // The last row's padding may be missing: nothing is read from it.
    size_t needed = data_offset + stride * (rows - 1) + row_bytes;
    // Example: offset 54, width 3 and two rows need 54 + 8 + 6 = 68 bytes.
    if (needed > size) {
        result.status = BitmapStatus::truncated;
        return result;
    }
    std::unique_ptr<Surface16> surface = Surface16::create(width, rows);
    if (!surface) {
        result.status = BitmapStatus::no_memory;
        return result;
    }
    bool bottom_up = height > 0;
    const uint8_t* in = data + data_offset;
    for (int r = 0; r < rows; ++r, in += stride) {
        // A bottom-up file stores the lowest row first, so it fills the surface from the last row
        // upward.
        Pixel* out = surface->row(bottom_up ? rows - 1 - r : r);
        for (int x = 0; x < width; ++x)
            out[x] = u16_at(in + 2 * x);
    }
    result.status = BitmapStatus::ok;
    result.bitmap = std::move(surface);
    return result;
}

ImageSlice load_565(StringView path)
{
    DecodedBitmap decoded;
    // Starts as truncated, so a missing, empty, oversized or short-read file logs "failed to
    // load".
    decoded.status = BitmapStatus::truncated;
    os::File file(path, os::File::Mode::Read);
    int64_t size = file.is_open() ? file.size() : -1;
    if (size > 0 && size <= max_file_size) {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        if (file.read(bytes.data(), size) == size)
            decoded = decode_565(bytes.data(), bytes.size());
    }
    if (decoded.status == BitmapStatus::not_16_bit)
        os::get_log() << "load_565 " << path << " is not 16bit bitmap\n";
    else if (decoded.status != BitmapStatus::ok)
        os::get_log() << "load_565 " << path << " failed to load\n";
    if (decoded.status != BitmapStatus::ok)
        return ImageSlice::whole(Surface16::create(0, 0));
    return ImageSlice::whole(std::move(decoded.bitmap));
}

}
