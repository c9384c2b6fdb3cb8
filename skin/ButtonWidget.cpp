/*
 * A button that shows one of its #normal, #pressed and #disabled children and can be pressed by
 * the stylus or by its bound key. Each way of pressing has its own flag. The first press reports
 * dragged and pressed_changed; a second press only counts as a move. A release reports only once
 * both flags are clear, followed by clicked for an enabled, uncancelled release inside the button.
 */
#include "skin/ButtonWidget.h"

#include "skin/Language.h"

namespace skin {

void ButtonWidget::load(const Properties& skin, NodeRecord record)
{
    Widget::load(skin, record);
    String bound = skin.string_property(record, u"bind_key");
    // A missing or unknown key name leaves the button without a key.
    m_bound_key = key_code_of_name(bound).value_or(KeyCode::None);
    m_text_key = skin.string_property(record, u"text");
    m_normal = find(u"#normal");
    m_pressed = find(u"#pressed");
    m_disabled = find(u"#disabled");
    // The state children are left with no listener of their own.
    for (Widget* state : { m_normal, m_pressed, m_disabled }) {
        if (state)
            state->set_listener(nullptr);
    }
    if (!m_text_key.empty())
        set_text_by_id(u"#text", Language::text(m_text_key));
    update_state_child();
}

ButtonListener* ButtonWidget::button_listener() const { return dynamic_cast<ButtonListener*>(listener()); }

Widget* ButtonWidget::state_child() const
{
    Widget* chosen = m_normal;
    // A missing disabled or pressed child falls back to #normal; with no #normal either, every
    // state child ends up hidden.
    if (!usable())
        chosen = m_disabled ? m_disabled : m_normal;
    else if (pressed())
        chosen = m_pressed ? m_pressed : m_normal;
    return chosen;
}

void ButtonWidget::update_state_child()
{
    Widget* chosen = state_child();
    for (Widget* state : { m_normal, m_pressed, m_disabled }) {
        if (state && state != chosen)
            state->set_visible(false);
    }
    if (chosen)
        chosen->set_visible(true);
}

void ButtonWidget::set_latched(bool latched)
{
    if (m_latched == latched)
        return;
    m_latched = latched;
    update_state_child();
}

void ButtonWidget::press(Point point, bool by_key)
{
    bool was_pressed = m_pointer_pressed || m_key_pressed;
    (by_key ? m_key_pressed : m_pointer_pressed) = true;
    // Already held the other way: only the new point is reported, with no second press.
    if (was_pressed) {
        move(point);
        return;
    }
    m_last = point;
    ButtonListener* l = button_listener();
    if (l)
        l->dragged(*this, point, { 0, 0 });
    update_state_child();
    // Fetched again because the dragged callback may have changed the listener.
    if ((l = button_listener()))
        l->pressed_changed(*this, point, !usable());
}

void ButtonWidget::move(Point point)
{
    // Example: last point (10, 10) and now (13, 8) give a delta of (3, -2).
    Point delta = point - m_last;
    m_last = point;
    if (ButtonListener* l = button_listener())
        l->dragged(*this, point, delta);
}

void ButtonWidget::release(Point point, bool by_key, bool cancel, bool inside_test)
{
    bool& flag = by_key ? m_key_pressed : m_pointer_pressed;
    if (!flag)
        return;
    flag = false;
    if (m_pointer_pressed || m_key_pressed)
        return; // still held the other way
    // Read once, so the click decision uses the state at release even if pressed_changed changes
    // it.
    bool enabled = usable();
    update_state_child();
    // The listener may hide or rebuild things; ask for it afresh each time.
    if (ButtonListener* l = button_listener())
        l->pressed_changed(*this, point, !enabled || cancel);
    // Key releases skip the inside test; a stylus release outside the button ends the press
    // without a click.
    if (enabled && !cancel && (!inside_test || hit_test(point))) {
        if (ButtonListener* l = button_listener())
            l->clicked(*this, point);
    }
}

bool ButtonWidget::pointer(const PointerEvent& event)
{
    if (event.down && !event.cancel) {
        press(event.point, false);
        return true;
    }
    // A release or cancel without a stylus press on this button is left for other widgets.
    if (!m_pointer_pressed)
        return false;
    release(event.point, false, event.cancel, true);
    return true;
}

bool ButtonWidget::pointer_move(const PointerEvent& event)
{
    if (!m_pointer_pressed)
        return false;
    move(event.point);
    return true;
}

bool ButtonWidget::key(const KeyEvent& event)
{
    if (m_bound_key == KeyCode::None || event.code != m_bound_key)
        return false;
    // Key presses act at the button's centre: position (20, 40) and size 60 x 30 give (50, 55).
    Point centre { position().x + size().width / 2, position().y + size().height / 2 };
    if (event.down)
        press(centre, true);
    else
        release(centre, true, false, false);
    return true;
}

void ButtonWidget::shown_changed(bool shown)
{
    Widget::shown_changed(shown);
    // Hiding a held button clears both flags and reports a cancelled press with no click.
    if (!shown && (m_pointer_pressed || m_key_pressed)) {
        m_pointer_pressed = m_key_pressed = false;
        Point centre { position().x + size().width / 2, position().y + size().height / 2 };
        update_state_child();
        if (ButtonListener* l = button_listener())
            l->pressed_changed(*this, centre, true);
    }
}

void ButtonWidget::usable_changed(bool usable)
{
    Widget::usable_changed(usable);
    update_state_child();
}

}
