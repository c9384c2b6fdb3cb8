/*
 * Drives a widget's show or hide transition. start() lays the form out and starts the Transition
 * in the direction of the change; a hide takes the snapshot at once, while a show only marks one
 * as due. tick() and paint() both take a due snapshot first, so whichever runs first after a show
 * captures the widget; tick() then advances the transition and paint() draws it over the widget's
 * rectangle. register_visibility_animations binds each name to a creator of this class with its
 * TransitionKind.
 */
#include "skin/WidgetAnimation.h"

#include "skin/Widget.h"

namespace skin {

std::unique_ptr<Surface16> WidgetAnimation::snapshot(Widget& widget)
{
    Size size = widget.size();
    // A zero-size widget gets no surface, and start() and take_snapshot_if_due() pass that null
    // straight to set_foreground.
    if (size.empty())
        return nullptr;
    std::unique_ptr<Surface16> pixels = Surface16::create(size.width, size.height);
    if (!pixels)
        return nullptr;
    pixels->clear(key_pixel);
    RenderSurface target(Surface16::wrap(pixels->row(0), size.width, size.height, pixels->pitch()));
    widget.draw_snapshot(target, { 0, 0 });
    return pixels;
}

void WidgetAnimation::start(Widget& widget, bool show)
{
    int direction = show ? 1 : -1;
    // A request while running never restarts, relays out or re-snapshots: the same direction is
    // ignored, and the opposite one only reverses the running transition.
    if (m_transition.running()) {
        if (m_transition.direction() != direction)
            m_transition.reverse();
        return;
    }
    // Lay the form out again, so the snapshot has the widget's new place.
    Widget* root = widget.root();
    root->place_horizontal(root->position().x, root->size().width);
    root->place_vertical(root->position().y, root->size().height);
    m_transition.start(direction);
    if (show) {
        m_snapshot_due = true;
    } else {
        m_transition.set_foreground(snapshot(widget));
        m_snapshot_due = false;
    }
    widget.mark_repaint();
}

void WidgetAnimation::take_snapshot_if_due(Widget& widget)
{
    if (!m_snapshot_due)
        return;
    m_snapshot_due = false;
    m_transition.set_foreground(snapshot(widget));
}

void WidgetAnimation::tick(Widget& widget, double elapsed)
{
    take_snapshot_if_due(widget);
    // Repaints only when the transition's tick reports it; start() already marked the first frame.
    if (m_transition.tick(elapsed))
        widget.mark_repaint();
}

void WidgetAnimation::paint(Widget& widget, RenderSurface& canvas, Point origin)
{
    take_snapshot_if_due(widget);
    m_transition.paint(canvas, Rect { origin, widget.size() });
}

void register_visibility_animations(AnimationFactory& factory)
{
    const std::pair<StringView, TransitionKind> kinds[] = {
        { u"scale", TransitionKind::scale }, { u"pop", TransitionKind::pop }, { u"right", TransitionKind::right },
        { u"bottom", TransitionKind::bottom }, { u"left", TransitionKind::left }, { u"top", TransitionKind::top },
        { u"flip", TransitionKind::flip },
    };
    for (auto [name, kind] : kinds)
        factory.register_animation(name, [kind] { return std::make_unique<WidgetAnimation>(kind); });
}

}
