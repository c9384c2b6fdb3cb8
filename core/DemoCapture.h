// Demo capture: when "\Temp\OrvaneRecordPicture.bmp" is a 16-bit bitmap, every
// frame step runs with a fixed 0.04 s, the bitmap is drawn as a touch marker
// where the stylus is (growing or shrinking by 4 pixels a frame towards its
// full size while the stylus is down, towards nothing once it is up), and
// the frame is stored as "00000.bmp", "00001.bmp", ... in the archive
// "\Temp\<program>.zip". A failed write (a full disk) ends the capture; the
// archive is closed so what it holds stays readable.
#pragma once

#include "core/Text.h"
#include "display/BackBuffer.h"
#include "skin/ImageSlice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class ZipWriter;
}

class DemoCapture {
public:
    static constexpr char16_t marker_path[] = u"/Temp/OrvaneRecordPicture.bmp";
    static constexpr double frame_seconds = 0.04;
    static constexpr int marker_step = 4;

    // Turns on when the marker loads; archive names the zip (a device path).
    explicit DemoCapture(StringView archive, StringView marker = marker_path);
    ~DemoCapture();
    DemoCapture(const DemoCapture&) = delete;
    DemoCapture& operator=(const DemoCapture&) = delete;

    bool active() const { return m_archive != nullptr; }
    int frames() const { return m_frame; }

    void touch(int x, int y, bool down);
    // Draws the marker into the frame and stores it.
    void capture(display::BackBuffer& frame);

    // The frame as an uncompressed top-down 16-bit 5-6-5 bitmap file.
    static std::vector<uint8_t> encode_bmp(const display::BackBuffer& frame);

private:
    void draw_marker(display::BackBuffer& frame);

    skin::ImageSlice m_marker;
    std::unique_ptr<platform::ZipWriter> m_archive;
    int m_frame { 0 };
    int m_size { 0 };
    int m_x { 0 };
    int m_y { 0 };
    bool m_down { false };
};
