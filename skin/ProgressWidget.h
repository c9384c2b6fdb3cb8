// "progress": a bar whose "#line" child takes, on each axis, the room
// between its margins times the value (0 ... 1), truncated and not below 0,
// placed by its own scale mode. Other children are placed as usual.
#pragma once

#include "skin/Widget.h"

namespace skin {

class ProgressWidget : public Widget {
public:
    double value() const { return m_value; }
    // Lays the line out again for the new value.
    void set_value(double value);
    // (x - left) / width of the bar, not clamped; 0 when the bar is narrower
    // than one pixel.
    double position_fraction(Point point) const;

    void layout_horizontal() override;
    void layout_vertical() override;

private:
    void layout_line(Axis axis);

    double m_value { 0.0 };
};

}
