// The window's 16-bit 5-6-5 back buffer: rows of pixels, each row starting
// at a multiple of 4 bytes, that the screens draw into and the display shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {

class BackBuffer {
public:
    BackBuffer() = default;
    BackBuffer(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Bytes from one row to the next.
    int pitch() const { return m_pitch; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    uint16_t* row(int y) { return reinterpret_cast<uint16_t*>(bytes() + static_cast<size_t>(y) * m_pitch); }
    const uint16_t* row(int y) const
    {
        return reinterpret_cast<const uint16_t*>(bytes() + static_cast<size_t>(y) * m_pitch);
    }
    const uint16_t* pixels() const { return empty() ? nullptr : row(0); }
    void fill(uint16_t color);

private:
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(m_storage.data()); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(m_storage.data()); }

    int m_width { 0 };
    int m_height { 0 };
    int m_pitch { 0 };
    // 32-bit words keep every row 4-byte aligned.
    std::vector<uint32_t> m_storage;
};

}
