// The motion behind a widget's visibility animation and a form change: a
// progress t from 0 (hidden) to 1 (shown) moving at five times the kind's
// speed per second in its direction, and, while it runs, the painting of the
// widget's snapshot over the snapshot of what lay behind it.
//
//   finished --start(+1 / -1)--> running --t reaches 1 or 0--> finished
//                                  | reverse(): the direction flips, t stays
//
//   kind     speed  drawing of the widget's snapshot at progress t
//   scale    1.0    scaled by t x t about the widget's centre
//   pop      0.5    scaled about the centre by 1 - cos(1.5 pi t) / (1 + 1.5 pi t)
//                   (rises from 0, overshoots past 1, ends at 1)
//   right    1.0    shifted (1 - t) x width to the right
//   bottom   1.0    shifted (1 - t) x height down
//   left     1.0    shifted (1 - t) x width to the left
//   top      1.0    shifted (1 - t) x height up
//   flip     0.5    turned in perspective about its vertical axis through
//                   pi x (1 - t): edge-on at t = 0.5, facing at t = 1; its
//                   back (t < 0.5) is not drawn
// The snapshot is drawn with the key operator (magenta is transparent, as in
// a cache surface) and cut at the widget's rectangle.
#pragma once

#include "core/Text.h"
#include "skin/Geometry.h"
#include "skin/RenderSurface.h"
#include "skin/Surface16.h"

#include <memory>

namespace skin {

enum class TransitionKind { scale, pop, right, bottom, left, top, flip };

class Transition {
public:
    // The animation of that name ("scale", "pop", "right", "bottom", "left",
    // "top", "flip"); none for any other name.
    static std::unique_ptr<Transition> create(StringView name);
    explicit Transition(TransitionKind kind);

    // A new, finished animation of the same kind.
    std::unique_ptr<Transition> clone() const { return std::make_unique<Transition>(m_kind); }

    TransitionKind kind() const { return m_kind; }
    double progress() const { return m_t; }
    int direction() const { return m_direction; }
    double speed() const { return m_speed; }
    bool running() const { return m_direction != 0; }

    // Starts showing (+1) from t = 0 or hiding (-1) from t = 1.
    void start(int direction);
    // Runs the other way from where it is.
    void reverse() { m_direction = -m_direction; }
    // Stops where it is and frees the snapshots.
    void finish();
    // Advances by dt seconds; true when this tick finished it (the
    // snapshots are then freed).
    bool tick(double dt);

    // The snapshots drawn while it runs (either may be missing: without a
    // background only the widget is drawn over what is already there).
    void set_background(std::unique_ptr<Surface16> background) { m_background = std::move(background); }
    void set_foreground(std::unique_ptr<Surface16> foreground) { m_foreground = std::move(foreground); }
    Surface16* background() { return m_background.get(); }
    Surface16* foreground() { return m_foreground.get(); }

    // Paints the current frame into the rectangle area of target.
    void paint(RenderSurface& target, const Rect& area) const;

    // The scale of "pop" at progress t.
    static double pop_scale(double t);

private:
    void paint_scaled(RenderSurface& target, const Rect& area, double scale) const;
    void paint_flip(RenderSurface& target, const Rect& area) const;

    TransitionKind m_kind;
    double m_t { 1.0 };
    int m_direction { 0 };
    double m_speed { 1.0 };
    std::unique_ptr<Surface16> m_background;
    std::unique_ptr<Surface16> m_foreground;
};

}
