// "clip": paints its children cut at its own rectangle.
#pragma once

#include "skin/Widget.h"

namespace skin {

class ClipWidget : public Widget {
protected:
    void draw(RenderSurface& canvas, Point origin) override;
};

}
