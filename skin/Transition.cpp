/*
 * Runs a show or hide animation: start picks the end the progress leaves from, tick moves it and
 * calls finish on arrival, and paint draws each frame. Each frame copies the background snapshot
 * and keys the foreground snapshot over it, shifted, scaled or turned by kind. finish drops both
 * snapshots, so after a run paint draws nothing until they are set again.
 */
#include "skin/Transition.h"

#include "skin/Painter.h"
#include "skin/PixelOp.h"

#include <cmath>
#include <numbers>

namespace skin {

std::unique_ptr<Transition> Transition::create(StringView name)
{
    struct Named {
        StringView name;
        TransitionKind kind;
    };
    static constexpr Named names[] = {
        { u"scale", TransitionKind::scale }, { u"pop", TransitionKind::pop }, { u"right", TransitionKind::right },
        { u"bottom", TransitionKind::bottom }, { u"left", TransitionKind::left }, { u"top", TransitionKind::top },
        { u"flip", TransitionKind::flip },
    };
    for (const auto& n : names) {
        if (n.name == name)
            return std::make_unique<Transition>(n.kind);
    }
    return nullptr;
}

// pop and flip run at half speed, taking twice as long over the same span.
Transition::Transition(TransitionKind kind)
    : m_kind(kind), m_speed(kind == TransitionKind::pop || kind == TransitionKind::flip ? 0.5 : 1.0)
{
}

void Transition::start(int direction)
{
    // Any positive value shows; zero or less hides.
    m_direction = direction > 0 ? 1 : -1;
    m_t = m_direction > 0 ? 0.0 : 1.0;
}

void Transition::finish()
{
    m_direction = 0;
    m_background.reset();
    m_foreground.reset();
}

bool Transition::tick(double dt)
{
    if (m_direction == 0)
        return false;
    // At speed 1 a 0.05-second tick moves t by 0.25, so four ticks finish; pop or flip needs
    // eight.
    m_t += 5.0 * m_speed * m_direction * dt;
    // Steps that add up to exactly the full way must end it despite rounding.
    constexpr double rounding = 1e-9;
    if ((m_direction > 0 && m_t >= 1.0 - rounding) || (m_direction < 0 && m_t <= rounding)) {
        m_t = m_direction > 0 ? 1.0 : 0.0;
        finish();
        return true;
    }
    return false;
}

double Transition::pop_scale(double t)
{
    // At t = 0 the scale is 1 - 1/1 = 0; at t = 1 cos(1.5 pi) is 0 and the scale is 1; at t = 2/3
    // cos(pi) is -1, giving about 1.24.
    double a = 1.5 * std::numbers::pi * t;
    return 1.0 - std::cos(a) / (1.0 + a);
}

void Transition::paint(RenderSurface& target, const Rect& area) const
{
    if (area.empty() || !target.surface())
        return;
    ClipScope clip(target, area);
    // The background is copied opaquely at the area's origin; without it the foreground is keyed
    // over the target's existing pixels.
    if (m_background)
        blit(target, area.origin(), *m_background, m_background->bounds(), *make_pixel_op(PixelOpKind::copy));
    if (!m_foreground || m_foreground->empty())
        return;
    auto key = make_pixel_op(PixelOpKind::key);
    // At t = 0.25 in a 200-pixel area, right places the snapshot 150 pixels right of the origin;
    // the truncated offset reaches 0 at t = 1.
    double shift = 1.0 - m_t;
    switch (m_kind) {
    case TransitionKind::scale:
        paint_scaled(target, area, m_t * m_t);
        break;
    case TransitionKind::pop:
        paint_scaled(target, area, pop_scale(m_t));
        break;
    case TransitionKind::right:
        blit(target, area.origin() + Point { static_cast<int>(shift * area.width), 0 }, *m_foreground,
            m_foreground->bounds(), *key);
        break;
    case TransitionKind::left:
        blit(target, area.origin() - Point { static_cast<int>(shift * area.width), 0 }, *m_foreground,
            m_foreground->bounds(), *key);
        break;
    case TransitionKind::bottom:
        blit(target, area.origin() + Point { 0, static_cast<int>(shift * area.height) }, *m_foreground,
            m_foreground->bounds(), *key);
        break;
    case TransitionKind::top:
        blit(target, area.origin() - Point { 0, static_cast<int>(shift * area.height) }, *m_foreground,
            m_foreground->bounds(), *key);
        break;
    case TransitionKind::flip:
        paint_flip(target, area);
        break;
    }
}

void Transition::paint_scaled(RenderSurface& target, const Rect& area, double scale) const
{
    // Sizes follow the snapshot, not the area, and are centred in the area; at t = 0 the size
    // rounds to zero and nothing is drawn.
    int w = static_cast<int>(std::lround(m_foreground->width() * scale));
    int h = static_cast<int>(std::lround(m_foreground->height() * scale));
    if (w <= 0 || h <= 0)
        return;
    Rect to { area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h };
    blit_scaled(target, to, *m_foreground, m_foreground->bounds(), *make_pixel_op(PixelOpKind::key));
}

// The snapshot turns about its vertical centre line, seen from an eye at
// twice its width in front of it. Each destination column is traced back to
// its source column, which is drawn stretched to the height that its depth
// gives.
void Transition::paint_flip(RenderSurface& target, const Rect& area) const
{
    double angle = std::numbers::pi * (1.0 - m_t);
    if (angle >= std::numbers::pi / 2)
        return; // the back of the snapshot
    double c = std::cos(angle);
    double s = std::sin(angle);
    const int w = m_foreground->width();
    const int h = m_foreground->height();
    const double half = w / 2.0;
    const double eye = 2.0 * w;
    // Projected half-widths of the left and right edges.
    double left = -half * c * eye / (eye - half * s);
    double right = half * c * eye / (eye + half * s);
    auto key = make_pixel_op(PixelOpKind::key);
    double centre_x = area.x + area.width / 2.0;
    for (int x = static_cast<int>(std::floor(left)); x < static_cast<int>(std::ceil(right)); ++x) {
        double px = x + 0.5;
        // Solves x = u c eye / (eye + u s) for the source offset u; a denominator of zero or less
        // gives no usable u, so the column is skipped.
        double denominator = eye * c - px * s;
        if (denominator <= 0)
            continue;
        double u = px * eye / denominator; // source offset from the centre line
        int column = static_cast<int>(std::floor(u + half));
        if (column < 0 || column >= w)
            continue;
        double depth = u * s;
        // Negative offsets (the left half) get negative depth and are stretched taller than h; the
        // right half shrinks.
        int height = static_cast<int>(std::lround(h * eye / (eye + depth)));
        if (height <= 0)
            continue;
        Rect to { static_cast<int>(std::floor(centre_x)) + x, area.y + (area.height - height) / 2, 1, height };
        blit_scaled(target, to, *m_foreground, Rect { column, 0, 1, h }, *key);
    }
}

}
