// The seven visibility animations of the skin ("scale", "pop", "right",
// "bottom", "left", "top", "flip"): a Transition that starts when the
// widget is shown or hidden, is reversed when the visibility flips back
// while it runs, and paints the widget's snapshot in its place. The widget
// is drawn into the snapshot at the start of a hide, and at the first frame
// of a show (when its children already know they are shown). There is no
// background snapshot: the parent has already painted what lies behind.
#pragma once

#include "skin/Transition.h"
#include "skin/VisibilityAnimation.h"

namespace skin {

class WidgetAnimation : public VisibilityAnimation {
public:
    explicit WidgetAnimation(TransitionKind kind) : m_transition(kind) { }

    TransitionKind kind() const { return m_transition.kind(); }
    const Transition& transition() const { return m_transition; }

    bool running() const override { return m_transition.running(); }
    void start(Widget& widget, bool show) override;
    void tick(Widget& widget, double elapsed) override;
    void paint(Widget& widget, RenderSurface& canvas, Point origin) override;

    // Draws widget and its children into a new surface of its size over
    // magenta (the key colour); none for an empty widget.
    static std::unique_ptr<Surface16> snapshot(Widget& widget);

private:
    void take_snapshot_if_due(Widget& widget);

    Transition m_transition;
    bool m_snapshot_due { false };
};

// Registers the seven animations.
void register_visibility_animations(AnimationFactory& factory);

}
