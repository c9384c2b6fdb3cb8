/*
 * Sizes 16-bit pixel storage with 4-byte-aligned rows, and fills each row's pixels with one
 * colour.
 */
#include "display/BackBuffer.h"

#include <algorithm>

namespace display {

BackBuffer::BackBuffer(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    // Rounds 2 bytes per pixel up to 4: width 3 gives 6, then 8 bytes.
    m_pitch = (2 * width + 3) / 4 * 4;
    m_storage.assign(static_cast<size_t>(m_pitch / 4) * static_cast<size_t>(height), 0);
}

void BackBuffer::fill(uint16_t color)
{
    for (int y = 0; y < m_height; ++y)
        std::fill_n(row(y), m_width, color);
}

}
