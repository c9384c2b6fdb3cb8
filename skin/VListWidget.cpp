/*
 * Implements the vlist, a scrolling column of equal-height rows in which only the rows in view
 * have item widgets. Those widgets are kept in m_items by row and recycled through m_spare. The
 * listener acts as the model that makes and fills items, and measure_items takes the probe item's
 * preferred height as every row's height. sync_items turns the scroller offset into the range of
 * visible rows, turns rows that left into spares, fills the new rows and places them all. Pointer
 * handling moves between idle, holding and dragging, sharing m_pressed, m_item_took and the
 * velocity tracker with end_press.
 */
#include "skin/VListWidget.h"

#include "core/Clock.h"
#include "skin/Painter.h"

#include <algorithm>
#include <cmath>

namespace skin {

void VListWidget::load(const Properties& skin, NodeRecord record)
{
    Widget::load(skin, record);
    // Only the y components of the two scroll borders are used, and negative values become 0.
    m_border_top = std::max(0, skin.point_property(record, u"scroll_border_min", {}).y);
    m_border_bottom = std::max(0, skin.point_property(record, u"scroll_border_max", {}).y);
    m_locked = skin.int_property(record, u"locked", 0) != 0;
    m_grow = skin.int_property(record, u"grow", 0) != 0;
    m_highlight = skin.picture_property(record, u"highlight");
    int alpha = skin.int_property(record, u"highlight_alpha", -1);
    // The highlight op comes from the same make_cache_op rule that widget caches use, with -1 when
    // highlight_alpha is absent.
    m_highlight_op = make_cache_op(alpha);
    m_scale_shift = skin.scale_shift();
}

// The model is whatever listener is installed; a listener not derived from VListListener gives
// null, and then no items are made or filled.
VListListener* VListWidget::model() const { return dynamic_cast<VListListener*>(listener()); }

Rect VListWidget::view_rect() const
{
    Rect r = rect();
    // The view is the rect inset by both scroll borders, with its height held at 0 when the
    // borders exceed it, e.g. height 30 with borders 20 and 20 gives 0.
    return { r.x, r.y + m_border_top, r.width, std::max(0, r.height - m_border_top - m_border_bottom) };
}

Widget* VListWidget::item_at(int position) const
{
    auto found = m_items.find(position);
    return found == m_items.end() ? nullptr : found->second;
}

int VListWidget::item_height()
{
    // Measuring is lazy, so this returns 0 while the count is 0 or no item can be made.
    measure_items();
    return m_item_height;
}

void VListWidget::measure_items()
{
    // The height is measured once and reset to 0 only by set_count(0), so later rows never change
    // the row height.
    if (m_item_height > 0 || m_count <= 0)
        return;
    VListListener* m = model();
    if (!m)
        return;
    // The probe is filled for row 0 and laid across the list's width before its height is asked
    // for.
    Widget* item = take_item(0);
    if (!item)
        return;
    item->place_horizontal(position().x, size().width);
    // The height is at least 1, so the divisions by it in sync_items, position_at and key stay
    // defined.
    m_item_height = std::max(1, item->preferred_height().preferred);
    // The probe is parked as a spare, so the next take_item reuses it instead of making another
    // widget.
    m_spare.push_back(item);
}

// Takes the last spare before asking the model for a new widget. New widgets become children of
// the list, which owns them, while m_items and m_spare hold only raw pointers. Either way the
// model fills the item for position; a null from create_item gives null.
Widget* VListWidget::take_item(int position)
{
    VListListener* m = model();
    if (!m)
        return nullptr;
    Widget* item = nullptr;
    if (!m_spare.empty()) {
        item = m_spare.back();
        m_spare.pop_back();
    } else {
        std::unique_ptr<Widget> made = m->create_item(*this, position);
        if (!made)
            return nullptr;
        item = made.get();
        add_child(std::move(made));
    }
    m->fill_item(*this, *item, position);
    return item;
}

void VListWidget::release_items()
{
    // Every item becomes a spare but stays a child, so refresh can refill the same widgets.
    for (auto& [position, item] : m_items)
        m_spare.push_back(item);
    m_items.clear();
}

void VListWidget::set_count(int count)
{
    // Negative counts become 0. A pressed row past the new end is dropped, and the selection is
    // clamped to the last row, or to -1 when the list is empty.
    m_count = std::max(0, count);
    if (m_pressed >= m_count)
        m_pressed = -1;
    if (m_selection >= m_count)
        m_selection = m_count > 0 ? m_count - 1 : -1.0;
    // Clearing the height lets the next nonzero count measure a fresh probe.
    if (m_count == 0)
        m_item_height = 0;
    refresh();
    // A growing list asks for a new layout because its preferred height depends on the count.
    if (m_grow)
        invalidate_layout();
}

void VListWidget::refresh()
{
    release_items();
    sync_items();
}

void VListWidget::sync_items()
{
    measure_items();
    const Rect view = view_rect();
    // The scroller gets the view height, the widget's full height and the content height on every
    // sync; the content is count times row height, e.g. 40 rows of 24 px give 960.
    m_scroller.set_view(view.height, size().height);
    m_scroller.set_content_height(m_count * m_item_height);
    if (m_count <= 0 || m_item_height <= 0 || !model()) {
        release_items();
        mark_repaint();
        return;
    }
    const int h = m_item_height;
    const int offset = static_cast<int>(std::floor(m_scroller.offset()));
    // first is the row holding the view's top pixel and last the row holding its bottom pixel
    // (offset + height - 1). E.g. offset 50, rows of 24 and view 100 give first 2 and last 6. A
    // negative offset, pulled past the top, makes first 0, and both are clamped to existing rows.
    int first = std::clamp(offset >= 0 ? offset / h : 0, 0, m_count - 1);
    int last = std::clamp((offset + std::max(view.height, 1) - 1) / h, 0, m_count - 1);
    // With last at -1 the loop below turns every item into a spare and the fill loop places none.
    if (offset + view.height <= 0)
        last = -1; // pulled so far down that nothing shows
    // Items that left the view become spares; then the rows that came in.
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it->first < first || it->first > last) {
            m_spare.push_back(it->second);
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        // Rows already mapped keep their widget; a failing take_item stops the fill, so later rows
        // stay without items.
        if (m_items.count(row))
            continue;
        Widget* item = take_item(row);
        if (!item)
            break;
        m_items[row] = item;
        // Each newly mapped item gets its pressed, selected or normal look at once.
        update_item_state(*item, row);
    }
    for (auto& [row, item] : m_items) {
        item->place_horizontal(position().x, size().width);
        // Row r's top is view.y - offset + r * h, e.g. view.y 10, offset 50 and h 24 put row 2 at
        // 8.
        item->place_vertical(view.y - offset + row * h, h);
    }
    mark_repaint();
}

void VListWidget::layout_horizontal()
{
    // Only item widths follow the list here; vertical placement comes from sync_items through
    // layout_vertical.
    for (auto& [row, item] : m_items)
        item->place_horizontal(position().x, size().width);
}

void VListWidget::layout_vertical() { sync_items(); }

void VListWidget::compute_preferred(Axis axis, PreferredPair& pair)
{
    // Items are placed by the list, not by their own margins: the base rule
    // over the children would count whichever items happen to exist.
    int design = component(design_size(), axis);
    pair.preferred = std::max(design, 0);
    pair.minimum = std::max(design, 0);
    // With grow set, the preferred height fits every row plus both borders, e.g. 5 rows of 24 with
    // borders 4 and 4 give 128, while the minimum only keeps the borders.
    if (axis == Axis::vertical && m_grow) {
        pair.preferred = std::max(pair.preferred, m_count * item_height() + m_border_top + m_border_bottom);
        pair.minimum = std::max(pair.minimum, m_border_top + m_border_bottom);
    }
}

int VListWidget::position_at(Point point)
{
    const Rect view = view_rect();
    if (!view.contains(point) || m_item_height <= 0)
        return -1;
    // The row comes from the distance below the view top plus the scroll offset, e.g. view.y 10,
    // point.y 40 and offset 50 give y 80, which is row 3 with 24 px rows.
    double y = point.y - view.y + m_scroller.offset();
    // A negative y happens when the list is pulled down past row 0.
    if (y < 0)
        return -1;
    int row = static_cast<int>(y / m_item_height);
    return row < m_count ? row : -1;
}

int VListWidget::selected_position() const
{
    if (m_selection < 0 || m_count <= 0)
        return -1;
    // The double selection is rounded to the nearest row, and anything outside 0..count-1 gives
    // -1.
    int row = static_cast<int>(std::lround(m_selection));
    return row >= 0 && row < m_count ? row : -1;
}

void VListWidget::set_selection(int position)
{
    // An out-of-range position clears the selection; a valid one has the scroller reveal that
    // row's span and resyncs before the looks are updated.
    m_selection = position >= 0 && position < m_count ? position : -1.0;
    if (m_selection >= 0 && m_item_height > 0) {
        m_scroller.reveal(position * m_item_height, m_item_height);
        sync_items();
    }
    update_states();
}

void VListWidget::update_item_state(Widget& item, int position)
{
    // The pressed look is withheld when the item's own children took the press.
    bool pressed = position == m_pressed && !m_item_took;
    // Pressed wins over selected.
    bool selected = !pressed && position == selected_position();
    Widget* states[3] = { item.find(u"#vlist_pressed"), item.find(u"#vlist_selected"), item.find(u"#vlist_normal") };
    bool wanted[3] = { pressed, selected, !pressed && !selected };
    // The three marker children are optional; only those found change visibility.
    for (int i = 0; i < 3; ++i) {
        if (states[i])
            states[i]->set_visible(wanted[i]);
    }
}

void VListWidget::update_states()
{
    for (auto& [row, item] : m_items)
        update_item_state(*item, row);
    mark_repaint();
}

bool VListWidget::pointer(const PointerEvent& event)
{
    // The time comes from the given clock when one is set, otherwise from the system tick count,
    // and feeds the velocity tracker.
    const int64_t now = m_clock ? m_clock() : static_cast<int64_t>(os::tick_count());
    m_selection = -1.0;
    // A press restarts tracking from its own point.
    if (event.down && !event.cancel) {
        m_holding = true;
        m_dragging = false;
        m_item_took = false;
        m_press_point = m_last_sample = event.point;
        m_tracker.clear();
        m_tracker.add(event.point, now);
        bool was_moving = m_scroller.moving();
        m_scroller.set_stylus_down(true);
        m_pressed = -1;
        // When the list was moving, the press only stops the motion and presses no row, so the tap
        // that halts a fling activates nothing.
        if (!was_moving) {
            int row = position_at(event.point);
            if (Widget* item = item_at(row)) {
                m_pressed = row;
                // The item sees the press first; a true return keeps the pressed look off and
                // later blocks activation.
                m_item_took = item->pointer(event);
            }
        } else {
            m_scroller.stop();
        }
        update_states();
        return true;
    }
    // Releases and cancels count only after a press this list accepted; the final point joins the
    // tracker before end_press reads the velocity.
    if (!m_holding)
        return false;
    m_tracker.add(event.point, now);
    end_press(event, event.cancel);
    return true;
}

void VListWidget::end_press(const PointerEvent& event, bool cancel)
{
    m_holding = false;
    m_scroller.set_stylus_down(false);
    int activated = -1;
    // A drag ends in a fling with the tracked vertical velocity unless it was cancelled. Otherwise
    // the pressed item gets the release.
    if (m_dragging) {
        if (!cancel)
            m_scroller.fling(m_tracker.velocity().y);
    } else if (Widget* item = item_at(m_pressed)) {
        item->pointer(event);
        // Activation needs no cancel, no press taken by the item's children, and a release still
        // over the same row.
        if (!cancel && !m_item_took && position_at(event.point) == m_pressed)
            activated = m_pressed;
    }
    m_dragging = false;
    m_pressed = -1;
    m_item_took = false;
    update_states();
    // State is reset and the looks are redrawn before item_activated runs, so the model sees no
    // press left.
    if (activated >= 0) {
        if (VListListener* m = model())
            m->item_activated(*this, activated);
    }
}

bool VListWidget::pointer_move(const PointerEvent& event)
{
    if (!m_holding)
        return false;
    m_selection = -1.0;
    if (!m_dragging) {
        // The drag threshold is 10 << m_scale_shift, e.g. 20 at shift 1, with the shift capped at
        // 8.
        const int slop = m_scale_shift < 8 ? 10 << m_scale_shift : 10 << 8;
        // While the pointer stays inside this square around the press, the move still belongs to
        // the pressed item.
        if (std::abs(event.point.x - m_press_point.x) <= slop && std::abs(event.point.y - m_press_point.y) <= slop) {
            if (Widget* item = item_at(m_pressed))
                item->pointer_move(event);
            return true;
        }
        // Leaving the square turns the press into a drag: the item gets a cancel event at the
        // current point and the row loses its pressed look.
        m_dragging = true;
        if (Widget* item = item_at(m_pressed))
            item->pointer(PointerEvent::cancelled(event.point));
        m_pressed = -1;
        m_item_took = false;
        update_states();
    }
    m_tracker.add(event.point, m_clock ? m_clock() : static_cast<int64_t>(os::tick_count()));
    // The scroller drags by the change since the previous sample, not since the press;
    // m_last_sample starts at the press point.
    m_scroller.drag(event.point.y - m_last_sample.y);
    m_last_sample = event.point;
    sync_items();
    return true;
}

bool VListWidget::key(const KeyEvent& event)
{
    if ((event.code == KeyCode::Up || event.code == KeyCode::Down) && m_count > 0) {
        int step = event.code == KeyCode::Down ? 1 : -1;
        // A key release leaves the selection alone and only limits the scroller's current speed to
        // key_speed in either direction.
        if (!event.down) {
            m_scroller.set_speed(std::clamp(m_scroller.speed(), -key_speed, key_speed));
            return true;
        }
        measure_items();
        int current = selected_position();
        int next = current;
        if (current < 0) {
            // With no selection, the first row whose top is at or below the scroll offset is
            // chosen, e.g. offset 50 with 24 px rows gives ceil(2.08) = 3.
            int h = std::max(1, m_item_height);
            next = std::clamp(static_cast<int>(std::ceil(std::max(0.0, m_scroller.offset()) / h)), 0, m_count - 1);
        } else if (current + step >= 0 && current + step < m_count) {
            next = current + step;
        } else {
            m_scroller.set_speed(step * key_speed); // at an end: scroll on
        }
        m_selection = next;
        // The scroller reveals the row only when the selection moved; items resync and restyle
        // either way.
        if (m_item_height > 0 && next != current)
            m_scroller.reveal(next * m_item_height, m_item_height);
        sync_items();
        update_states();
        return true;
    }
    // Enter is consumed whenever there is a selection, but it activates only on the key down.
    if (event.code == KeyCode::Enter && selected_position() >= 0) {
        if (event.down) {
            if (VListListener* m = model())
                m->item_activated(*this, selected_position());
        }
        return true;
    }
    // Other keys go to the selected item first, then to each visible item in row order, stopping
    // at the first that handles them.
    if (Widget* item = item_at(selected_position())) {
        if (item->key(event))
            return true;
    }
    for (auto& [row, item] : m_items) {
        if (item->visible() && item->key(event))
            return true;
    }
    return false;
}

void VListWidget::tick(double elapsed)
{
    Widget::tick(elapsed);
    // Items resync only on ticks where the scroller's tick returns true.
    if (m_scroller.tick(elapsed))
        sync_items();
}

void VListWidget::draw(RenderSurface& canvas, Point origin)
{
    // Painting is clipped to the view, so items partly under the scroll borders are cut off.
    const Rect view = view_rect().translated(origin - position());
    if (view.empty())
        return;
    ClipScope clip(canvas, view);
    if (canvas.clip().empty())
        return;
    // The highlight marks the pressed row unless its item took the press, otherwise the selected
    // row. It is drawn only when there is both a picture and a pixel op.
    int marked = m_pressed >= 0 && !m_item_took ? m_pressed : selected_position();
    if (Widget* item = item_at(marked); item && !m_highlight.empty() && m_highlight_op)
        draw_slice(canvas, Rect { origin + (item->position() - position()), item->size() }, m_highlight, *m_highlight_op);
    // Items are painted at their offset from the list, translated to origin.
    for (auto& [row, item] : m_items)
        item->paint(canvas, origin + (item->position() - position()));
}

}
