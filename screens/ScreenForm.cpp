/*
 * Sends the stylus to the registered sliders ahead of the child widgets and passes frame and
 * visibility steps to the client. m_dragged is the only drag state: a press over a slider sets it,
 * and release, cancel, hiding or clear_sliders clear it.
 */
#include "screens/ScreenForm.h"

#include "skin/ProgressWidget.h"

namespace screens {

void ScreenForm::clear_sliders()
{
    // A bar being dragged here gets no slider_released.
    m_dragged = nullptr;
    m_sliders.clear();
}

skin::ProgressWidget* ScreenForm::slider_at(skin::Point point) const
{
    for (auto* bar : m_sliders) {
        // Hidden or disabled bars are skipped; where bars overlap, the first one registered wins.
        if (bar->shown() && bar->usable() && bar->hit_test(point))
            return bar;
    }
    return nullptr;
}

void ScreenForm::end_drag()
{
    skin::ProgressWidget* bar = m_dragged;
    // Cleared before the callback, so a client that calls back into the form sees no drag in
    // progress.
    m_dragged = nullptr;
    if (bar)
        m_client.slider_released(*bar);
}

bool ScreenForm::pointer(const skin::PointerEvent& event)
{
    if (m_dragged) {
        if (event.down && !event.cancel)
            m_client.slider_moved(*m_dragged, m_dragged->position_fraction(event.point));
        else
            end_drag();
        return true;
    }
    // A press is not offered to the sliders while captured_child() reports a child.
    if (event.down && !event.cancel && !captured_child()) {
        if (auto* bar = slider_at(event.point)) {
            m_dragged = bar;
            m_client.slider_moved(*bar, bar->position_fraction(event.point));
            return true;
        }
    }
    return Widget::pointer(event);
}

bool ScreenForm::pointer_move(const skin::PointerEvent& event)
{
    if (m_dragged) {
        m_client.slider_moved(*m_dragged, m_dragged->position_fraction(event.point));
        return true;
    }
    return Widget::pointer_move(event);
}

void ScreenForm::tick(double elapsed)
{
    if (m_shown_pending) {
        m_shown_pending = false;
        // Comes before frame() in the same step.
        m_client.shown();
    }
    m_client.frame();
    Widget::tick(elapsed);
}

void ScreenForm::shown_changed(bool shown)
{
    Widget::shown_changed(shown);
    if (shown) {
        m_shown_pending = true;
    } else if (m_dragged) {
        end_drag();
    }
}

}
