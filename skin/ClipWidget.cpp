/*
 * Sets a clip to the widget's rectangle for the scope of the paint and skips the children when
 * nothing of it remains visible.
 */
#include "skin/ClipWidget.h"

namespace skin {

void ClipWidget::draw(RenderSurface& canvas, Point origin)
{
    ClipScope clip(canvas, Rect(origin, size()));
    if (canvas.clip().empty())
        return;
    paint_children(canvas, origin);
}

}
