/*
 * Hands out one shared scratch surface that only grows: a request that fits reuses it, otherwise a
 * replacement covering the larger of each dimension is made.
 */
#include "skin/TextScratch.h"

#include <algorithm>

namespace skin {

TextScratch& TextScratch::shared()
{
    static TextScratch scratch;
    return scratch;
}

Surface16* TextScratch::reserve(Size size)
{
    if (size.empty())
        return nullptr;
    if (m_surface && m_surface->width() >= size.width && m_surface->height() >= size.height)
        return m_surface.get();
    // For example, a 100x20 surface asked for 50x40 becomes 100x40.
    int width = std::max(size.width, m_surface ? m_surface->width() : 0);
    int height = std::max(size.height, m_surface ? m_surface->height() : 0);
    m_surface.reset();
    m_surface = Surface16::create(width, height);
    return m_surface.get();
}

}
