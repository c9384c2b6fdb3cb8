// A drawing target: an optional Surface16 with a stack of clip rectangles.
// Every widget has one (its cache surface); the window's back buffer is
// wrapped in one to paint a form. Painters draw only inside clip().
//
// A process-wide counter holds the pixels of all surfaces made by recreate(),
// so the memory held by widget caches can be watched.
#pragma once

#include "skin/Geometry.h"
#include "skin/Surface16.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace skin {

class RenderSurface {
public:
    RenderSurface() = default;
    // Draws into surface (owned; may be a view made with Surface16::wrap).
    // Its pixels are not counted in total_pixels().
    explicit RenderSurface(std::unique_ptr<Surface16> surface);
    ~RenderSurface();
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    // Makes the surface width x height (new pixels are 0). Does nothing when
    // the size is already that (or 0 x 0 without a surface). A size of 0 x 0
    // frees the surface. Resizing while a clip is pushed is a broken contract
    // and ends the process ("Clip is in effect, cannot resize"). When the
    // memory cannot be had there is no surface afterwards.
    void recreate(Size size);

    Surface16* surface() { return m_surface.get(); }
    const Surface16* surface() const { return m_surface.get(); }
    Size size() const { return m_surface ? m_surface->size() : Size {}; }

    // The current clip: the surface's bounds intersected with every pushed
    // rectangle (empty without a surface).
    Rect clip() const { return m_clip; }
    int clip_count() const { return static_cast<int>(m_saved.size()); }
    // Narrows the clip to its intersection with rect.
    void push_clip(const Rect& rect);
    // Restores the clip before the matching push; does nothing without one.
    void pop_clip();

    // Pixels held by all surfaces made through recreate() in this process.
    static int64_t total_pixels();

private:
    void forget_counted();

    std::unique_ptr<Surface16> m_surface;
    int64_t m_counted { 0 };
    Rect m_clip;
    std::vector<Rect> m_saved;
};

// Pushes a clip for its lifetime.
class ClipScope {
public:
    ClipScope(RenderSurface& target, const Rect& rect) : m_target(target) { m_target.push_clip(rect); }
    ~ClipScope() { m_target.pop_clip(); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    RenderSurface& m_target;
};

}
