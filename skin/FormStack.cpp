/*
 * Keeps the forms in display order with the top last, and decides on each show or close which
 * forms are visible, whether a snapshot of a normal form is kept for overlays to sit on, and
 * whether a transition runs. show_form and close_form change the stack and may start, reverse or
 * drop the single transition. tick advances that transition and frees the snapshot when it ends
 * with no overlay on top. paint draws either the transition or the top form and moves m_brightness
 * one step per frame. Input goes only to the top form; keys and characters are offered first to
 * the current text-entry host when its field lies in that form.
 */
#include "skin/FormStack.h"

#include "skin/EditWidget.h"
#include "skin/Painter.h"
#include "skin/PixelOp.h"
#include "skin/TextEntryHost.h"
#include "skin/Widget.h"
#include "skin/WidgetAnimation.h"

#include <algorithm>

namespace skin {

FormStack::FormStack() = default;
FormStack::~FormStack() = default;

// Every form on the stack is placed again, not only the top, so a hidden form already has the new
// size when it comes back. An unchanged size does nothing and requests no repaint.
void FormStack::set_screen_size(Size size)
{
    if (size == m_screen)
        return;
    m_screen = size;
    m_repaint_requested = true;
    for (auto& entry : m_stack)
        place(*entry.form);
}

bool FormStack::contains(const Widget& form) const
{
    return std::any_of(m_stack.begin(), m_stack.end(), [&](const Entry& e) { return e.form == &form; });
}

// Stretches the form over the whole screen from (0, 0). paint, tick and the snapshots call this
// first, so a form is always laid out at the current screen size before it is drawn or ticked.
void FormStack::place(Widget& form)
{
    form.place_horizontal(0, m_screen.width);
    form.place_vertical(0, m_screen.height);
}

// Resizes the snapshot to the screen and paints the form over the background colour into it. When
// recreate leaves no surface, the form is still placed but nothing is painted.
void FormStack::take_snapshot(Widget& form)
{
    m_snapshot.recreate(m_screen);
    place(form);
    if (Surface16* surface = m_snapshot.surface()) {
        surface->clear(m_background.to_565());
        form.paint(m_snapshot, { 0, 0 });
    }
}

// The form's animation is detached around set_visible so the change takes effect at once. The same
// animation object is then put back for later animated shows.
void FormStack::set_visible_now(Widget& form, bool visible)
{
    std::unique_ptr<VisibilityAnimation> animation = form.take_animation();
    form.set_visible(visible);
    form.set_animation(std::move(animation));
}

// A form that is already visible is first hidden without animation. The following
// set_visible(true) therefore always starts from hidden and plays the form's own animation.
void FormStack::show_animated(Widget& form)
{
    if (form.visible())
        set_visible_now(form, false);
    form.set_visible(true);
}

// Only a WidgetAnimation yields a transition, of that animation's kind. Any other animation, or
// none, gives null, and callers then switch forms without a transition.
std::unique_ptr<Transition> FormStack::transition_for(Widget& form) const
{
    if (auto* animation = dynamic_cast<WidgetAnimation*>(form.animation()))
        return std::make_unique<Transition>(animation->kind());
    return nullptr;
}

// The transition gets its own copy, so freeing, darkening or repainting m_snapshot later does not
// alter a running transition. The result is null when there is no snapshot, or when the copy could
// not be created.
std::unique_ptr<Surface16> FormStack::snapshot_copy() const
{
    const Surface16* source = m_snapshot.surface();
    if (!source)
        return nullptr;
    std::unique_ptr<Surface16> copy = Surface16::create(source->width(), source->height());
    if (copy)
        blit(*copy, copy->bounds(), { 0, 0 }, *source, source->bounds(), *make_pixel_op(PixelOpKind::copy));
    return copy;
}

// The foreground is a fresh snapshot of drawn, placed at the current screen size. show_form passes
// +1 and close_form passes -1, which are the values the reversal checks later read from
// direction(). m_transition_form records which form may reverse this motion.
void FormStack::start_transition(std::unique_ptr<Transition> transition, Widget& form, int direction,
    std::unique_ptr<Surface16> background, Widget& drawn)
{
    place(drawn);
    transition->set_background(std::move(background));
    transition->set_foreground(WidgetAnimation::snapshot(drawn));
    transition->start(direction);
    m_transition = std::move(transition);
    m_transition_form = &form;
}

void FormStack::show_form(Widget& form, bool overlay, bool animated)
{
    // Showing the form that is already on top only requests a repaint, and its overlay flag stays
    // as it was.
    if (top() == &form) {
        m_repaint_requested = true;
        return;
    }
    // A form lower down moves to the top rather than standing twice.
    auto stale = std::find_if(m_stack.begin(), m_stack.end(), [&](const Entry& e) { return e.form == &form; });
    if (stale != m_stack.end())
        m_stack.erase(stale);

    m_repaint_requested = true;
    place(form);
    // The first form simply appears, with no transition and no snapshot.
    if (m_stack.empty()) {
        set_visible_now(form, true);
    } else if (overlay) {
        m_transition.reset();
        Entry& below = m_stack.back();
        if (!below.overlay)
            take_snapshot(*below.form);
        set_visible_now(*below.form, false);
        show_animated(form);
    } else {
        Entry below = m_stack.back();
        if (m_transition && m_transition_form == &form && m_transition->direction() < 0 && animated) {
            // Coming back while it was leaving: the same motion turns round.
            set_visible_now(*below.form, false);
            set_visible_now(form, true);
            m_transition->reverse();
        } else {
            m_transition.reset();
            std::unique_ptr<Transition> transition = animated ? transition_for(form) : nullptr;
            // Under an overlay the snapshot already holds the topmost normal form, so it is reused
            // instead of retaken. Brightness returns to full in both cases, because the new normal
            // form is not dimmed.
            if (below.overlay) {
                if (!transition) {
                    free_snapshot();
                } else if (m_snapshot.surface()) {
                    // What the user sees now (the overlay over the darkened
                    // form) is what the new form moves over.
                    darken(m_snapshot, m_brightness);
                    place(*below.form);
                    below.form->paint(m_snapshot, { 0, 0 });
                }
                m_brightness = full_brightness;
            } else if (transition) {
                take_snapshot(*below.form);
            }
            // Both visibility changes happen at once; any motion comes from the transition, whose
            // foreground is the new form.
            set_visible_now(*below.form, false);
            set_visible_now(form, true);
            if (transition)
                start_transition(std::move(transition), form, +1, snapshot_copy(), form);
        }
    }
    // The push comes after all visibility work, so top() still returns the previous form during
    // it, and the listener sees the new form on top.
    m_stack.push_back({ &form, overlay });
    if (m_listener)
        m_listener->form_shown(form);
}

// Returns false only when the form is not on the stack. It returns true even when the listener has
// already removed the form.
bool FormStack::close_form(Widget& form, bool animated)
{
    auto found = std::find_if(m_stack.begin(), m_stack.end(), [&](const Entry& e) { return e.form == &form; });
    if (found == m_stack.end())
        return false;
    m_repaint_requested = true;
    if (m_listener)
        m_listener->form_closing(form);
    // The listener may have changed the stack.
    found = std::find_if(m_stack.begin(), m_stack.end(), [&](const Entry& e) { return e.form == &form; });
    if (found == m_stack.end())
        return true;
    // A form below the top is hidden and removed without a transition, and the visible form does
    // not change.
    if (found + 1 != m_stack.end()) {
        set_visible_now(form, false);
        m_stack.erase(found);
        return true;
    }
    const bool was_overlay = m_stack.back().overlay;
    m_stack.pop_back();
    // With the last form gone, the transition and snapshot are dropped, and paint then fills the
    // frame with the background colour.
    if (m_stack.empty()) {
        m_transition.reset();
        set_visible_now(form, false);
        free_snapshot();
        return true;
    }
    Entry now = m_stack.back();
    // A forward transition of this form is reversed only for an animated close. The form below is
    // shown and placed now, so it is correct when the motion ends.
    if (m_transition && m_transition_form == &form && m_transition->direction() > 0 && animated) {
        set_visible_now(form, false);
        set_visible_now(*now.form, true);
        place(*now.form);
        m_transition->reverse();
        return true;
    }
    m_transition.reset();
    // Closing an overlay never runs a transition. m_brightness keeps its dimmed value, so when a
    // normal form comes back, paint fades it up from that level.
    if (was_overlay) {
        set_visible_now(form, false);
        if (now.overlay) {
            show_animated(*now.form);
        } else {
            free_snapshot();
            set_visible_now(*now.form, true);
        }
    } else {
        // Closing a normal form plays the closing form's transition backwards (-1), with that form
        // as the foreground.
        std::unique_ptr<Transition> transition = animated ? transition_for(form) : nullptr;
        if (now.overlay) {
            // The snapshot under overlays shows the topmost normal form.
            auto normal = std::find_if(m_stack.rbegin(), m_stack.rend(), [](const Entry& e) { return !e.overlay; });
            if (normal != m_stack.rend())
                take_snapshot(*normal->form);
            show_animated(*now.form);
        } else {
            // The form now on top is snapshotted only when a transition needs it as the
            // background.
            set_visible_now(*now.form, true);
            if (transition)
                take_snapshot(*now.form);
        }
        if (transition)
            start_transition(std::move(transition), form, -1, snapshot_copy(), form);
        // The closing form is hidden only after its foreground picture has been taken.
        set_visible_now(form, false);
    }
    place(*now.form);
    return true;
}

// While a transition exists, only it advances and the top form is not ticked. On the tick where it
// stops running, it is dropped, the snapshot is freed unless an overlay is on top, and the top
// form is ticked in that same call.
void FormStack::tick(double elapsed)
{
    if (m_transition) {
        m_transition->tick(elapsed);
        m_repaint_requested = true;
        if (m_transition->running())
            return;
        m_transition.reset();
        m_transition_form = nullptr;
        if (!top_is_overlay())
            free_snapshot();
    }
    if (Widget* form = top()) {
        place(*form);
        form->tick(elapsed);
    }
}

void FormStack::fill_background(RenderSurface& target) const
{
    if (Surface16* surface = target.surface())
        fill(target, surface->bounds(), m_background);
}

// At full brightness or above the frame is left as it is. Otherwise the surface is blitted onto
// itself through the brightness operator.
void FormStack::darken(RenderSurface& target, int brightness) const
{
    Surface16* surface = target.surface();
    if (!surface || brightness >= full_brightness)
        return;
    // The dim operator reads only the destination; the source row is not used.
    blit(target, { 0, 0 }, *surface, surface->bounds(), *make_brightness_op(brightness));
}

// The request flag moves to m_previous_requested before drawing, so needs_paint(true) still sees
// this frame's request. A request set during paint by a fading brightness asks for the next frame.
void FormStack::paint(RenderSurface& back_buffer)
{
    m_previous_requested = m_repaint_requested;
    m_repaint_requested = false;
    // A transition draws the whole frame, and the brightness does not step.
    if (m_transition) {
        fill_background(back_buffer);
        m_transition->paint(back_buffer, Rect { { 0, 0 }, m_screen });
        return;
    }
    if (m_stack.empty()) {
        fill_background(back_buffer);
    } else {
        Entry entry = m_stack.back();
        place(*entry.form);
        // Overlay: the snapshot is dimmed and the overlay is drawn undimmed on top. For example,
        // painting at 144 leaves max(128, 128) = 128 and requests another frame, while painting at
        // 128 leaves 128 with no request.
        if (entry.overlay) {
            if (const Surface16* snapshot = m_snapshot.surface())
                blit(back_buffer, { 0, 0 }, *snapshot, snapshot->bounds(), *make_pixel_op(PixelOpKind::copy));
            else
                fill_background(back_buffer);
            // Another frame while this one was not yet at the end, so the
            // last step is painted too.
            const int painted = m_brightness;
            darken(back_buffer, painted);
            m_brightness = std::max(overlay_brightness, painted - brightness_step);
            if (painted > overlay_brightness)
                m_repaint_requested = true;
            entry.form->paint(back_buffer, { 0, 0 });
            return;
        }
        fill_background(back_buffer);
        entry.form->paint(back_buffer, { 0, 0 });
    }
    // Normal form or empty stack: for example, starting from 128 the frames are painted at 128,
    // 144, ... 224 and then 256, because 224 + 16 = 240 already counts as full.
    const int painted = m_brightness;
    darken(back_buffer, painted);
    m_brightness = painted + brightness_step;
    if (m_brightness >= full_brightness - brightness_step)
        m_brightness = full_brightness;
    if (painted < full_brightness)
        m_repaint_requested = true;
}

bool FormStack::needs_paint(bool use_previous) const
{
    if (m_repaint_requested || (use_previous && m_previous_requested))
        return true;
    // With an empty stack, only the request flags count.
    const Widget* form = top();
    return form && (form->needs_repaint() || form->layout_pending());
}

bool FormStack::pointer(const PointerEvent& event)
{
    // With no form on the stack the event is not handled and false is returned.
    Widget* form = top();
    return form && form->pointer(event);
}

bool FormStack::pointer_move(const PointerEvent& event)
{
    Widget* form = top();
    return form && form->pointer_move(event);
}

namespace {

// Matches only when a host is current, it has an entry, and that entry's root is this form. A null
// form never matches.
bool entry_in(Widget* form)
{
    TextEntryHost* host = TextEntryHost::current();
    return host && host->entry() && form && host->entry()->root() == form;
}

}

// The entry field sees the key first; a key it does not consume then goes to the form as well.
bool FormStack::key(const KeyEvent& event)
{
    Widget* form = top();
    if (entry_in(form) && TextEntryHost::current()->key(event))
        return true;
    return form && form->key(event);
}

bool FormStack::character(char16_t character)
{
    // Characters go only to the entry field. With no field in the top form they are dropped and
    // false is returned.
    return entry_in(top()) && TextEntryHost::current()->character(character);
}

}
