/*
 * Keeps a process-wide pixel count in step with the surfaces made by recreate(). Each instance
 * remembers in m_counted what it added and subtracts exactly that when its surface is replaced or
 * it is destroyed. A surface passed to the constructor adds nothing.
 */
#include "skin/RenderSurface.h"

#include "core/Fatal.h"

#include <atomic>

namespace skin {

namespace {

std::atomic<int64_t> g_total_pixels { 0 };

}

RenderSurface::RenderSurface(std::unique_ptr<Surface16> surface)
    : m_surface(std::move(surface))
{
    if (m_surface)
        m_clip = m_surface->bounds();
}

RenderSurface::~RenderSurface()
{
    forget_counted();
}

void RenderSurface::forget_counted()
{
    g_total_pixels -= m_counted;
    m_counted = 0;
}

void RenderSurface::recreate(Size size)
{
    // A surface with no pixels is no surface.
    if (size.width <= 0 || size.height <= 0)
        size = {};
    bool none_wanted = size.width == 0 && size.height == 0;
    // Without a surface, only a 0 x 0 request is a no-op. A request like 0 x 5 has already been
    // turned into 0 x 0 above.
    if (m_surface ? m_surface->size() == size : none_wanted)
        return;
    if (!m_saved.empty())
        os::fatal_error(u"Clip is in effect, cannot resize", u"RenderSurface::recreate");
    forget_counted();
    m_surface.reset();
    m_clip = {};
    if (none_wanted)
        return;
    m_surface = Surface16::create(size.width, size.height);
    if (!m_surface)
        return;
    // The product is taken in 64 bits, so a surface of 50000 x 50000 does not overflow int.
    m_counted = static_cast<int64_t>(m_surface->width()) * m_surface->height();
    g_total_pixels += m_counted;
    m_clip = m_surface->bounds();
}

void RenderSurface::push_clip(const Rect& rect)
{
    m_saved.push_back(m_clip);
    m_clip = m_clip.intersected(rect);
}

void RenderSurface::pop_clip()
{
    if (m_saved.empty())
        return;
    m_clip = m_saved.back();
    m_saved.pop_back();
}

int64_t RenderSurface::total_pixels()
{
    return g_total_pixels.load();
}

}
