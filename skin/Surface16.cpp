/*
 * Allocates, wraps and frees 5-6-5 pixel buffers: create owns zeroed storage, wrap only views the
 * caller's, and the destructor frees only what create allocated.
 */
#include "skin/Surface16.h"

#include <algorithm>
#include <new>

namespace skin {

std::unique_ptr<Surface16> Surface16::create(int width, int height)
{
    if (width < 0 || height < 0 || width > max_side || height > max_side)
        return nullptr;
    // A zero side yields an owned surface with no storage; delete[] on its null pointer does
    // nothing.
    if (width == 0 || height == 0)
        return std::unique_ptr<Surface16>(new Surface16(nullptr, 0, 0, 0, true));
    int pitch = pitch_for(width);
    size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    // Whole 32-bit words keep every row 4-byte aligned.
    auto* storage = new (std::nothrow) uint32_t[bytes / 4]();
    if (!storage)
        return nullptr;
    return std::unique_ptr<Surface16>(new Surface16(reinterpret_cast<uint8_t*>(storage), width, height, pitch, true));
}

std::unique_ptr<Surface16> Surface16::wrap(Pixel* pixels, int width, int height, int pitch)
{
    // Unusable arguments give an empty, non-owning view instead of no surface.
    if (!pixels || width <= 0 || height <= 0 || pitch < 2 * width)
        return std::unique_ptr<Surface16>(new Surface16(nullptr, 0, 0, 0, false));
    return std::unique_ptr<Surface16>(
        new Surface16(reinterpret_cast<uint8_t*>(pixels), width, height, pitch, false));
}

Surface16::Surface16(uint8_t* bytes, int width, int height, int pitch, bool owned)
    : m_bytes(bytes)
    , m_width(width)
    , m_height(height)
    , m_pitch(pitch)
    , m_owned(owned)
{
}

Surface16::~Surface16()
{
    if (m_owned)
        delete[] reinterpret_cast<uint32_t*>(m_bytes);
}

void Surface16::clear(Pixel p)
{
    for (int y = 0; y < m_height; ++y)
        std::fill_n(row(y), m_width, p);
}

}
