// A 16-bit 5-6-5 pixel buffer: rows of width pixels, each row starting pitch
// bytes after the previous one (pitch = 2 x width rounded up to a multiple of
// 4). A surface either owns its pixels or views a buffer owned elsewhere
// (the window's back buffer, a platform bitmap).
#pragma once

#include "skin/Color.h"
#include "skin/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace skin {

class Surface16 {
public:
    // Largest width or height accepted; larger requests yield no surface.
    static constexpr int max_side = 16384;

    // A new surface of width x height pixels, all 0; none when a side is
    // negative or above max_side or the memory cannot be had. 0 x 0 gives an
    // empty surface without pixels.
    static std::unique_ptr<Surface16> create(int width, int height);
    // A view of pixels owned by someone else, who must keep them alive longer
    // than the view. pitch is in bytes.
    static std::unique_ptr<Surface16> wrap(Pixel* pixels, int width, int height, int pitch);

    // 2 x width rounded up to a multiple of 4.
    static constexpr int pitch_for(int width) { return (2 * width + 3) & ~3; }

    ~Surface16();
    Surface16(const Surface16&) = delete;
    Surface16& operator=(const Surface16&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return { m_width, m_height }; }
    Rect bounds() const { return { 0, 0, m_width, m_height }; }
    int pitch() const { return m_pitch; }
    bool owns_pixels() const { return m_owned; }
    bool empty() const { return m_width == 0 || m_height == 0; }

    Pixel* row(int y) { return reinterpret_cast<Pixel*>(m_bytes + static_cast<ptrdiff_t>(y) * m_pitch); }
    const Pixel* row(int y) const
    {
        return reinterpret_cast<const Pixel*>(m_bytes + static_cast<ptrdiff_t>(y) * m_pitch);
    }
    Pixel at(int x, int y) const { return row(y)[x]; }
    void set(int x, int y, Pixel p) { row(y)[x] = p; }

    // Every pixel set to p.
    void clear(Pixel p);

private:
    Surface16(uint8_t* bytes, int width, int height, int pitch, bool owned);

    uint8_t* m_bytes { nullptr };
    int m_width { 0 };
    int m_height { 0 };
    int m_pitch { 0 };
    bool m_owned { false };
};

}
