// The stack of full-screen forms. Only the top form gets input and is
// painted; a form shown as an overlay is painted over a darkened snapshot of
// the form below it. Normal forms change with a transition made from the
// form's visibility animation; overlays run their own animation.
//
// Brightness of the snapshot under overlays, one step per painted frame (a
// frame is requested until the last step has been painted):
//
//   overlay on top       256, 240, ... 128, then stays at 128
//   no overlay on top    the frame is darkened at the brightness, which
//                        rises by 16 a frame (240 and up become 256)
//
// Transition (one at a time, belonging to one form):
//
//   none --show_form(F, animated)--> forwards(F) --t = 1--> none
//   none --close_form(F, animated)-> backwards(F) --t = 0--> none
//   forwards(F)  --close_form(F, animated)--> backwards(F)   (reversed)
//   backwards(F) --show_form(F, animated)---> forwards(F)    (reversed)
//   any other show_form / close_form drops the running transition first.
//
//   show_form     pushes a form; false never (a form already on the stack is
//                 moved to the top)
//   close_form    false when the form is not on the stack (nothing changes)
//   tick          advances the transition, or places and ticks the top form
//   paint         draws the frame into the back buffer
// The stack refers to the forms; their screens own them and must close a
// form before destroying it.
#pragma once

#include "skin/Color.h"
#include "skin/InputEvent.h"
#include "skin/RenderSurface.h"
#include "skin/Transition.h"

#include <memory>
#include <vector>

namespace skin {

class Widget;

class FormStackListener {
public:
    virtual ~FormStackListener() = default;
    virtual void form_shown(Widget&) { }
    virtual void form_closing(Widget&) { }
};

class FormStack {
public:
    static constexpr int full_brightness = 256;
    static constexpr int overlay_brightness = 128;
    static constexpr int brightness_step = 16;

    FormStack();
    ~FormStack();
    FormStack(const FormStack&) = delete;
    FormStack& operator=(const FormStack&) = delete;

    // The window's size: every form on the stack covers it.
    void set_screen_size(Size size);
    Size screen_size() const { return m_screen; }
    void set_background(Color colour) { m_background = colour; }
    void set_listener(FormStackListener* listener) { m_listener = listener; }

    void show_form(Widget& form, bool overlay, bool animated);
    bool close_form(Widget& form, bool animated);
    void tick(double elapsed);
    void paint(RenderSurface& back_buffer);
    // True when the top form or its layout needs repainting or a repaint was
    // requested (with use_previous: also when the previous frame requested one).
    bool needs_paint(bool use_previous) const;

    // Input for the top form. Keys and typed characters go first to the
    // text-entry field when it lies in the top form.
    bool pointer(const PointerEvent& event);
    bool pointer_move(const PointerEvent& event);
    bool key(const KeyEvent& event);
    bool character(char16_t character);

    Widget* top() const { return m_stack.empty() ? nullptr : m_stack.back().form; }
    bool top_is_overlay() const { return !m_stack.empty() && m_stack.back().overlay; }
    size_t depth() const { return m_stack.size(); }
    bool contains(const Widget& form) const;
    int brightness() const { return m_brightness; }
    const Transition* transition() const { return m_transition.get(); }
    const Widget* transition_form() const { return m_transition ? m_transition_form : nullptr; }
    bool has_snapshot() const { return m_snapshot.surface() != nullptr; }

private:
    struct Entry {
        Widget* form;
        bool overlay;
    };

    void place(Widget& form);
    void take_snapshot(Widget& form);
    void free_snapshot() { m_snapshot.recreate({ 0, 0 }); }
    // Shows or hides without the form's own animation.
    static void set_visible_now(Widget& form, bool visible);
    // Shows through the form's own animation (from hidden).
    static void show_animated(Widget& form);
    std::unique_ptr<Transition> transition_for(Widget& form) const;
    std::unique_ptr<Surface16> snapshot_copy() const;
    void start_transition(std::unique_ptr<Transition> transition, Widget& form, int direction,
        std::unique_ptr<Surface16> background, Widget& drawn);
    void darken(RenderSurface& target, int brightness) const;
    void fill_background(RenderSurface& target) const;

    Color m_background { 0, 0, 0, 255 };
    bool m_repaint_requested { false };
    bool m_previous_requested { false };
    FormStackListener* m_listener { nullptr };
    std::vector<Entry> m_stack;
    RenderSurface m_snapshot;
    int m_brightness { full_brightness };
    std::unique_ptr<Transition> m_transition;
    Widget* m_transition_form { nullptr };
    Size m_screen;
};

}
