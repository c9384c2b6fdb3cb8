/*
 * Holds the bar's value and, on each layout pass, sizes the "#line" child from it; the other
 * children keep their preferred size. set_value lays out both axes again and then marks a repaint.
 */
#include "skin/ProgressWidget.h"

#include <algorithm>
#include <cmath>

namespace skin {

void ProgressWidget::set_value(double value)
{
    // A NaN value is ignored, and an unchanged value skips the relayout and the repaint.
    if (value == m_value || std::isnan(value))
        return;
    m_value = value;
    layout_line(Axis::horizontal);
    layout_line(Axis::vertical);
    mark_repaint();
}

double ProgressWidget::position_fraction(Point point) const
{
    if (size().width < 1)
        return 0.0;
    // Example: a bar at x 100 that is 200 wide gives 0.25 for x 150 and -0.25 for x 50.
    return static_cast<double>(point.x - position().x) / size().width;
}

void ProgressWidget::layout_horizontal()
{
    layout_line(Axis::horizontal);
}

void ProgressWidget::layout_vertical()
{
    layout_line(Axis::vertical);
}

void ProgressWidget::layout_line(Axis axis)
{
    const int start = axis == Axis::horizontal ? position().x : position().y;
    const int room = axis == Axis::horizontal ? size().width : size().height;
    for (auto& child : children()) {
        const ScaleMode mode = child->anchor(axis);
        const int leading = component(child->border_min(), axis);
        const int trailing = component(child->border_max(), axis);
        int preferred = child->preferred(axis).preferred;
        if (child->id() == u"#line") {
            // Truncated toward zero and held to 0 ... room, whatever value a caller set.
            const double extent = static_cast<double>(room - leading - trailing) * m_value;
            // Example: room 200, margins 10 and 10 and value 0.5 give an extent of 90. Value 2
            // gives 360, which is held to 200.
            preferred = extent <= 0 ? 0 : static_cast<int>(std::min<double>(extent, std::max(room, 0)));
        }
        const int extent = axis_size(mode, leading, preferred, trailing, room);
        const int offset = axis_offset(mode, leading, extent, trailing, room);
        child->place(axis, start + offset, extent);
    }
}

}
