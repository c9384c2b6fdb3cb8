// "htable" and "vtable": place their visible children one after another
// along one axis (left to right, top to bottom) and share the room:
//
//   every minimum fits (Q < A):  each child starts at its minimum; the rest
//       up to the preferred extents is handed out evenly, a child that
//       reaches its preferred extent passing its excess on to the others;
//       room beyond all preferred extents goes to the children with a
//       "table_ratio" in proportion to it (or stays empty at the end);
//   otherwise:                   the room is shared in proportion to the
//       minimums.
//
// A = table extent - all margins, P and Q the sums of the preferred and
// minimum extents. Invisible children take no room and are not moved.
// Across the axis children are placed as in a plain container.
#pragma once

#include "skin/Widget.h"

namespace skin {

class TableWidget : public Widget {
public:
    explicit TableWidget(Axis axis) : m_axis(axis) { }

    // Reads each child's "table_ratio" (default 0).
    void load(const Properties& skin, NodeRecord record) override;
    Axis axis() const { return m_axis; }

    void layout_horizontal() override;
    void layout_vertical() override;

protected:
    void compute_preferred(Axis axis, PreferredPair& pair) override;

private:
    void layout_along();

    Axis m_axis;
};

}
