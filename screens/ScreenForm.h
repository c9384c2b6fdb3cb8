// The root widget of a screen that shows live figures and has progress bars
// used as sliders: every frame step first lets the screen update its
// figures, a bar the screen registered follows the stylus, and becoming
// visible is reported once the next frame starts (not while the form stack
// is still changing).
//
// Pointer input (sliders are tried before the other widgets):
//
//   state     event                          action                  next
//   idle      press on a shown slider        moved(bar, fraction)    dragging
//   idle      anything else                  the widgets' routing    idle
//   dragging  move or press                  moved(bar, fraction)    dragging
//   dragging  release, cancel, form hidden   released(bar)           idle
//
// The fraction is the bar's position fraction of the point, not clamped.
#pragma once

#include "skin/Widget.h"

#include <vector>

namespace skin {
class ProgressWidget;
}

namespace screens {

class ScreenFormClient {
public:
    virtual ~ScreenFormClient() = default;
    // Before every frame is painted while the form is on top.
    virtual void frame() { }
    // The form became visible (reported at the next frame step).
    virtual void shown() { }
    virtual void slider_moved(skin::ProgressWidget& bar, double fraction) { (void)bar, (void)fraction; }
    // The last touch on the bar was lifted.
    virtual void slider_released(skin::ProgressWidget& bar) { (void)bar; }
};

class ScreenForm : public skin::Widget {
public:
    explicit ScreenForm(ScreenFormClient& client)
        : m_client(client)
    {
    }

    // The bars that act as sliders; forgotten by clear_sliders (before the
    // form is rebuilt).
    void add_slider(skin::ProgressWidget& bar) { m_sliders.push_back(&bar); }
    void clear_sliders();
    bool dragging() const { return m_dragged != nullptr; }

    bool pointer(const skin::PointerEvent& event) override;
    bool pointer_move(const skin::PointerEvent& event) override;
    void tick(double elapsed) override;

protected:
    void shown_changed(bool shown) override;

private:
    skin::ProgressWidget* slider_at(skin::Point point) const;
    void end_drag();

    ScreenFormClient& m_client;
    std::vector<skin::ProgressWidget*> m_sliders;
    skin::ProgressWidget* m_dragged { nullptr };
    bool m_shown_pending { false };
};

}
