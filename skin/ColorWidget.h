// "color": fills its rectangle with its "color" (black by default), then
// paints its children.
#pragma once

#include "skin/Color.h"
#include "skin/Widget.h"

namespace skin {

class ColorWidget : public Widget {
public:
    void load(const Properties& skin, NodeRecord record) override;
    Color color() const { return m_color; }
    void set_color(Color color);

protected:
    void draw(RenderSurface& canvas, Point origin) override;

private:
    Color m_color { 0, 0, 0, 255 };
};

}
