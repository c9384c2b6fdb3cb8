// "button": a push button with state pictures. Its children "#normal",
// "#pressed" and "#disabled" (each optional; a missing one falls back to
// "#normal") show its state: disabled when it or an ancestor is disabled,
// otherwise pressed while pressed by pointer, by its bound key or by latch.
// Exactly the chosen one is visible. "bind_key" names the key it answers to;
// "text" is a language key whose text goes to its "#text" descendants.
//
// Pointer and key events (the point of a key event is the button's centre,
// and the inside test is skipped for it):
//
//   state     event            action                                   next
//   released  press            record point, dragged(p, 0),             pressed
//                              pressed_changed(p, cancelled = disabled)
//   released  move / release   not taken                                released
//   pressed   move             dragged(p, p - last)                     pressed
//   pressed   press            dragged(p, p - last) (a second press     pressed
//                              while pressed is only a move)
//   pressed   release          pressed_changed(p, cancelled =           released
//                              disabled or cancel); clicked(p) when
//                              enabled, not cancel and p inside
//   pressed   hidden           pressed_changed(centre, cancelled)       released
// A latched button shows "#pressed" without reporting anything.
#pragma once

#include "skin/ButtonListener.h"
#include "skin/KeyCode.h"
#include "skin/Widget.h"

namespace skin {

class ButtonWidget : public Widget {
public:
    void load(const Properties& skin, NodeRecord record) override;

    bool pointer(const PointerEvent& event) override;
    bool pointer_move(const PointerEvent& event) override;
    bool key(const KeyEvent& event) override;

    KeyCode bound_key() const { return m_bound_key; }
    void bind_key(KeyCode code) { m_bound_key = code; }
    const String& text_key() const { return m_text_key; }
    bool pressed() const { return m_pointer_pressed || m_key_pressed || m_latched; }
    bool latched() const { return m_latched; }
    void set_latched(bool latched);

    // The state child now shown, or null when the button has none.
    Widget* state_child() const;

protected:
    void shown_changed(bool shown) override;
    void usable_changed(bool usable) override;

private:
    ButtonListener* button_listener() const;
    // Runs the press/release logic of the table above.
    void press(Point point, bool by_key);
    void move(Point point);
    void release(Point point, bool by_key, bool cancel, bool inside_test);
    void update_state_child();

    KeyCode m_bound_key { KeyCode::None };
    String m_text_key;
    Widget* m_normal { nullptr };
    Widget* m_pressed { nullptr };
    Widget* m_disabled { nullptr };
    bool m_pointer_pressed { false };
    bool m_key_pressed { false };
    bool m_latched { false };
    Point m_last;
};

}
