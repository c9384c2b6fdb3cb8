// "vlist": a vertical scrolling list of items that the screen's model
// builds (typically one small form per item). Only the items in view exist
// as widgets; they are reused as the list scrolls, the model filling each
// with the row it now shows. All items are as high as the first one made.
//
// Properties: "scroll_border_min" / "scroll_border_max" (points; y used:
// the view is the list inset by them at top and bottom), "locked" (kept for
// the screens), "grow" (preferred height fits every item), "highlight" (a
// picture drawn behind the selected or pressed item) with
// "highlight_alpha" (-1 copy, else the cache rule of "alpha").
//
// In each item "#vlist_pressed" is shown while it is the pressed item (and
// none of its own children holds the pointer), "#vlist_selected" while it is
// the keyboard selection and not pressed, "#vlist_normal" otherwise.
//
// Pointer and keys (every pointer event clears the keyboard selection):
//
//   state     event                     action                          next
//   idle      press, list moving        stop the motion                 holding
//   idle      press                     the item under it is pressed    holding
//                                       and gets the press
//   holding   move within 10 << shift   passed to the pressed item      holding
//             of the press on both axes
//   holding   move beyond               the press is cancelled; scroll  dragging
//   dragging  move                      scroll by the move (resisting   dragging
//                                       past the ends)
//   dragging  release                   fling at -velocity              idle
//   holding   release on the pressed    item_activated(position)        idle
//             item (its children did
//             not take the press)
//   holding   release elsewhere, cancel the item gets it; nothing else  idle
//   any       Up / Down                 selection moves; at the ends the list
//                                       scrolls on at 200 px/s; on release
//                                       the speed is held to +-200
//   any       Enter                     item_activated(selection) when there is one
//   any       other keys                the selected item, then the items in view
#pragma once

#include "skin/ImageSlice.h"
#include "skin/ListScroller.h"
#include "skin/PixelOp.h"
#include "skin/VelocityTracker.h"
#include "skin/Widget.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace skin {

class VListWidget;

// The screen's side of a list, installed as the list's listener.
class VListListener : public WidgetListener {
public:
    // A new item widget (for the row at position; it is filled next).
    virtual std::unique_ptr<Widget> create_item(VListWidget& list, int position) = 0;
    // Makes item show the row at position.
    virtual void fill_item(VListWidget& list, Widget& item, int position) = 0;
    virtual void item_activated(VListWidget&, int) { }
};

class VListWidget : public Widget {
public:
    static constexpr double key_speed = 200.0;

    void load(const Properties& skin, NodeRecord record) override;

    // The number of rows; the items in view are filled again (the model may
    // have changed, even under a fling).
    void set_count(int count);
    int count() const { return m_count; }
    // Fills the items in view again.
    void refresh();
    int item_height();
    bool locked() const { return m_locked; }

    // -1 when there is none.
    double selection() const { return m_selection; }
    int selected_position() const;
    void set_selection(int position);
    int pressed_position() const { return m_pressed; }
    ListScroller& scroller() { return m_scroller; }
    const ListScroller& scroller() const { return m_scroller; }
    // The item widget showing position, or null when it is not in view.
    Widget* item_at(int position) const;
    // The row under a point (form coordinates), or -1.
    int position_at(Point point);

    // Milliseconds for the velocity samples (the system tick count unless
    // a test gives its own clock).
    void set_clock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

    bool pointer(const PointerEvent& event) override;
    bool pointer_move(const PointerEvent& event) override;
    bool key(const KeyEvent& event) override;
    void tick(double elapsed) override;
    void layout_horizontal() override;
    void layout_vertical() override;

protected:
    void draw(RenderSurface& canvas, Point origin) override;
    void compute_preferred(Axis axis, PreferredPair& pair) override;

private:
    VListListener* model() const;
    Rect view_rect() const;
    // Maps the rows in view to item widgets and places them.
    void sync_items();
    void release_items();
    Widget* take_item(int position);
    void update_item_state(Widget& item, int position);
    void update_states();
    void measure_items();
    void end_press(const PointerEvent& event, bool cancel);

    int m_count { 0 };
    int m_item_height { 0 };
    int m_border_top { 0 };
    int m_border_bottom { 0 };
    int m_scale_shift { 0 };
    bool m_locked { false };
    bool m_grow { false };
    ImageSlice m_highlight;
    std::unique_ptr<PixelOp> m_highlight_op;

    std::map<int, Widget*> m_items; // in view, by row
    std::vector<Widget*> m_spare; // made, not in view
    ListScroller m_scroller;
    VelocityTracker m_tracker;
    std::function<int64_t()> m_clock;

    int m_pressed { -1 };
    double m_selection { -1.0 };
    bool m_holding { false };
    bool m_dragging { false };
    bool m_item_took { false };
    Point m_press_point;
    Point m_last_sample;
};

}
