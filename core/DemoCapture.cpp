/*
 * Records demo frames: capture() draws a touch marker into each frame, encodes it as a 16-bit
 * bitfield bitmap and adds it to a zip archive. The constructor turns capture on only when the
 * marker loads and the archive path maps to a host path and opens; otherwise m_archive stays null
 * and capture() does nothing. touch() only records stylus position and state, and draw_marker()
 * uses them to grow or shrink the marker by marker_step per captured frame. A failed write drops
 * the writer and stops capture for good.
 */
#include "core/DemoCapture.h"

#include "core/HostPath.h"
#include "core/Log.h"
#include "core/Path.h"
#include "platform/ZipWriter.h"
#include "skin/BitmapLoader.h"
#include "skin/Surface16.h"

#include <algorithm>
#include <cstdio>

namespace {

// Marker pixels of this value are skipped, so the frame shows through them.
constexpr uint16_t transparent_key = 0xF81F;
constexpr uint32_t file_header_size = 14;
constexpr uint32_t info_header_size = 40;
constexpr uint32_t masks_size = 12;

// Values are written low byte first, as the bitmap header fields need.
void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}

DemoCapture::DemoCapture(StringView archive, StringView marker)
{
    // An empty marker leaves capture off without logging anything.
    m_marker = skin::load_565(marker);
    if (m_marker.empty())
        return;
    String path = os::expand_path(archive);
    auto host = os::host_path(path);
    if (!host) {
        os::get_log() << "DemoCapture: no place for " << archive << "\n";
        return;
    }
    auto writer = std::make_unique<platform::ZipWriter>(*host);
    if (!writer->is_open()) {
        os::get_log() << "DemoCapture: cannot create " << archive << "\n";
        return;
    }
    m_archive = std::move(writer);
    os::get_log() << "DemoCapture: on, writing " << path << "\n";
}

DemoCapture::~DemoCapture() = default;

void DemoCapture::touch(int x, int y, bool down)
{
    m_x = x;
    m_y = y;
    m_down = down;
}

void DemoCapture::draw_marker(display::BackBuffer& frame)
{
    const skin::Surface16& marker = *m_marker.bitmap;
    int target = m_down ? std::max(marker.width(), marker.height()) : 0;
    // m_size moves at most marker_step towards target per frame: a 20x16 marker while down goes 4,
    // 8, 12, 16, 20, and after release 16, 12, 8, 4, 0. It moves even when the frame is empty.
    m_size = m_size < target ? std::min(target, m_size + marker_step) : std::max(target, m_size - marker_step);
    if (m_size <= 0 || frame.empty())
        return;
    // Nearest-neighbour scaling of the marker to m_size, centred on the touch.
    int left = m_x - m_size / 2;
    int top = m_y - m_size / 2;
    // The marker's square is clipped to the frame, so a touch near an edge draws only the visible
    // part.
    int x0 = std::max(0, left), x1 = std::min(frame.width(), left + m_size);
    int y0 = std::max(0, top), y1 = std::min(frame.height(), top + m_size);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int y = y0; y < y1; ++y) {
        // Rows scale from the square: a 16-high marker at m_size 8 reads marker rows 0, 2, ..., 14
        // for the square's rows 0 to 7.
        const auto* source = marker.row((y - top) * marker.height() / m_size);
        uint16_t* target_row = frame.row(y);
        for (int x = x0; x < x1; ++x) {
            uint16_t pixel = source[(x - left) * marker.width() / m_size];
            if (pixel != transparent_key)
                target_row[x] = pixel;
        }
    }
}

std::vector<uint8_t> DemoCapture::encode_bmp(const display::BackBuffer& frame)
{
    auto width = static_cast<uint32_t>(frame.width());
    auto height = static_cast<uint32_t>(frame.height());
    // Rows are padded to a multiple of four bytes: width 3 gives 6 bytes, rounded up to 8.
    uint32_t row_bytes = (width * 2 + 3) & ~3u;
    // Pixel data starts after the 14-byte file header, the 40-byte info header and three 4-byte
    // channel masks, at offset 66.
    uint32_t offset = file_header_size + info_header_size + masks_size;
    std::vector<uint8_t> out;
    out.reserve(offset + row_bytes * height);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + row_bytes * height);
    put32(out, 0);
    put32(out, offset);
    put32(out, info_header_size);
    put32(out, width);
    // With a negative height, frame rows can be written in their own order, first row first.
    put32(out, static_cast<uint32_t>(-static_cast<int32_t>(height))); // top-down
    put16(out, 1);
    put16(out, 16);
    put32(out, 3); // bit fields
    put32(out, row_bytes * height);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0xF800);
    put32(out, 0x07E0);
    put32(out, 0x001F);
    for (uint32_t y = 0; y < height; ++y) {
        const uint16_t* row = frame.row(static_cast<int>(y));
        for (uint32_t x = 0; x < width; ++x)
            put16(out, row[x]);
        for (uint32_t pad = width * 2; pad < row_bytes; ++pad)
            out.push_back(0);
    }
    return out;
}

void DemoCapture::capture(display::BackBuffer& frame)
{
    if (!m_archive)
        return;
    // The marker is drawn into the caller's frame itself, not into a copy.
    draw_marker(frame);
    char name[16];
    // Names wrap after 99999 frames, so frame 100000 is stored as 00000.bmp again.
    std::snprintf(name, sizeof name, "%05d.bmp", m_frame % 100000);
    if (!m_archive->add(name, encode_bmp(frame))) {
        os::get_log() << "DemoCapture: writing " << name << " failed, capture ends\n";
        // Dropping the writer makes active() false and every later capture() a no-op.
        m_archive.reset();
        return;
    }
    ++m_frame;
}
