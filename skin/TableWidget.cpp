/*
 * Lays out a table widget's children along its axis by splitting the available extent, and reports
 * preferred and minimum extents that match that split. Across the axis the plain Widget behaviour
 * is used. Sizes are first worked out per cell; then each child is placed one after another from
 * the table's position, advancing by its size plus margins.
 */
#include "skin/TableWidget.h"

#include <algorithm>
#include <vector>

namespace skin {

namespace {

// floor(a x b / c) for c > 0 and a, b >= 0 without overflow.
int64_t share(int64_t a, int64_t b, int64_t c)
{
    // Callers take differences of cumulative shares, so the parts always add up exactly to the
    // total being shared; every caller passes a positive c.
    return a * b / c;
}

}

void TableWidget::load(const Properties& skin, NodeRecord record)
{
    Widget::load(skin, record);
    // Ratios are matched to children by position, only as far as both the record and the widget
    // have children.
    const int count = std::min<int>(skin.child_count(record), static_cast<int>(children().size()));
    for (int i = 0; i < count; ++i)
        children()[i]->set_table_ratio(skin.int_property(skin.child(record, i), u"table_ratio", 0));
}

void TableWidget::layout_horizontal()
{
    if (m_axis == Axis::horizontal)
        layout_along();
    else
        free_layout(Axis::horizontal);
}

void TableWidget::layout_vertical()
{
    if (m_axis == Axis::vertical)
        layout_along();
    else
        free_layout(Axis::vertical);
}

void TableWidget::compute_preferred(Axis axis, PreferredPair& pair)
{
    if (axis != m_axis) {
        base_preferred(axis, pair);
        return;
    }
    // Along the axis, preferred is the sum of each visible child's required extent including
    // borders, and minimum is that sum less every child's room to shrink. Neither goes below what
    // pair already holds, and preferred never goes below the design size.
    pair.preferred = std::max(pair.preferred, component(design_size(), axis));
    int64_t required = 0;
    int64_t slack = 0;
    for (auto& child : children()) {
        if (!child->visible())
            continue;
        const PreferredPair p = child->preferred(axis);
        required += required_extent(child->anchor(axis), component(child->border_min(), axis), p.preferred,
            component(child->border_max(), axis));
        slack += p.preferred - p.minimum;
    }
    pair.preferred = static_cast<int>(std::max<int64_t>(pair.preferred, required));
    pair.minimum = static_cast<int>(std::max<int64_t>(pair.minimum, required - slack));
}

void TableWidget::layout_along()
{
    struct Cell {
        Widget* widget;
        int64_t preferred;
        int64_t minimum;
        int64_t margins;
        int64_t ratio;
        int64_t size;
    };
    const Axis axis = m_axis;
    std::vector<Cell> cells;
    int64_t margins = 0, total_preferred = 0, total_minimum = 0, total_ratio = 0;
    for (auto& child : children()) {
        if (!child->visible())
            continue;
        const PreferredPair p = child->preferred(axis);
        Cell cell { child.get(), p.preferred, p.minimum,
            int64_t(component(child->border_min(), axis)) + component(child->border_max(), axis),
            std::max(0, child->table_ratio()), 0 };
        margins += cell.margins;
        total_preferred += cell.preferred;
        total_minimum += cell.minimum;
        total_ratio += cell.ratio;
        cells.push_back(cell);
    }
    const int start = component(position(), axis);
    const int64_t room = (axis == Axis::horizontal ? size().width : size().height) - margins;
    // With no room left after margins, every visible child is placed at the start with size 0.
    if (room <= 0) {
        for (auto& cell : cells)
            cell.widget->place(axis, start, 0);
        return;
    }

    if (total_minimum < room) {
        for (auto& cell : cells)
            cell.size = cell.minimum;
        // If every preferred extent fits, everything between minimum and preferred is shared and
        // the rest becomes extra; otherwise only room minus Q is shared and extra is 0.
        int64_t to_share = total_preferred < room ? total_preferred - total_minimum : room - total_minimum;
        const int64_t extra = total_preferred < room ? room - total_preferred : 0;
        // Even shares up to the preferred extents; what a child cannot take
        // goes round again to those still below theirs.
        while (to_share > 0) {
            std::vector<Cell*> below;
            for (auto& cell : cells)
                if (cell.size < cell.preferred)
                    below.push_back(&cell);
            if (below.empty())
                break;
            const int64_t n = static_cast<int64_t>(below.size());
            int64_t overflow = 0;
            for (int64_t k = 1; k <= n; ++k) {
                Cell& cell = *below[k - 1];
                // Ten to share among three cells gives 3, 3 and 4 (cumulative 3, 6, 10). A cell
                // pushed past its preferred extent is capped, and its excess goes round again.
                cell.size += share(k, to_share, n) - share(k - 1, to_share, n);
                if (cell.size >= cell.preferred) {
                    overflow += cell.size - cell.preferred;
                    cell.size = cell.preferred;
                }
            }
            to_share = overflow;
        }
        if (total_ratio > 0) {
            int64_t running = 0;
            for (auto& cell : cells) {
                if (cell.ratio <= 0)
                    continue;
                // Ratios 1 and 3 with extra 10 give 2 and 8. Cells without a ratio get nothing,
                // and with no ratios at all the extra stays empty after the last child.
                cell.size += share(running + cell.ratio, extra, total_ratio) - share(running, extra, total_ratio);
                running += cell.ratio;
            }
        }
    } else {
        int64_t running = 0;
        for (auto& cell : cells) {
            // Reached only when Q >= room > 0: minimums 30 and 10 with room 20 give 15 and 5.
            cell.size = share(running + cell.minimum, room, total_minimum) - share(running, room, total_minimum);
            running += cell.minimum;
        }
    }

    int64_t cursor = start;
    for (auto& cell : cells) {
        const int extent = static_cast<int>(cell.size + cell.margins);
        Widget& w = *cell.widget;
        const int leading = component(w.border_min(), axis);
        const int trailing = component(w.border_max(), axis);
        // Each child's slot is its size plus margins; its anchor and borders decide the final size
        // and offset inside that slot.
        const int s = axis_size(w.anchor(axis), leading, static_cast<int>(cell.size), trailing, extent);
        const int offset = axis_offset(w.anchor(axis), leading, s, trailing, extent);
        w.place(axis, static_cast<int>(cursor + offset), s);
        cursor += extent;
    }
}

}
