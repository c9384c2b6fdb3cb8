/*
 * Reads the fill colour from the skin and repaints only when set_color brings a different colour;
 * draw fills first so that children lie on top.
 */
#include "skin/ColorWidget.h"

#include "skin/Painter.h"

namespace skin {

void ColorWidget::load(const Properties& skin, NodeRecord record)
{
    Widget::load(skin, record);
    m_color = skin.color_property(record, u"color", { 0, 0, 0, 255 });
}

void ColorWidget::set_color(Color color)
{
    if (color == m_color)
        return;
    m_color = color;
    mark_repaint();
}

void ColorWidget::draw(RenderSurface& canvas, Point origin)
{
    fill(canvas, Rect(origin, size()), m_color);
    paint_children(canvas, origin);
}

}
