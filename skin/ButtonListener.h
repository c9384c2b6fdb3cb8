// What a button tells the screen that installed this listener on it.
#pragma once

#include "skin/Geometry.h"
#include "skin/WidgetListener.h"

namespace skin {

class ButtonWidget;

class ButtonListener : public WidgetListener {
public:
    // A press ended by a release inside the enabled button.
    virtual void clicked(ButtonWidget&, Point) { }
    // The pressed state changed; cancelled when the button is disabled or the
    // gesture was aborted.
    virtual void pressed_changed(ButtonWidget&, Point, bool cancelled) { (void)cancelled; }
    // While pressed: the pointer is at point, delta since the previous report
    // ((0, 0) on the press itself).
    virtual void dragged(ButtonWidget&, Point, Point delta) { (void)delta; }
};

}
