// The two input records the window hands to the widget tree: a pointer event
// (stylus or finger) and a key event.
#pragma once

#include "skin/Geometry.h"
#include "skin/KeyCode.h"

namespace skin {

struct PointerEvent {
    Point point; // form coordinates
    bool move { false }; // only reports motion
    bool down { false }; // the stylus is down
    bool cancel { false }; // the gesture was aborted

    static PointerEvent press(Point p) { return { p, false, true, false }; }
    static PointerEvent drag(Point p) { return { p, true, true, false }; }
    static PointerEvent release(Point p) { return { p, false, false, false }; }
    static PointerEvent cancelled(Point p) { return { p, false, false, true }; }
};

struct KeyEvent {
    KeyCode code { KeyCode::None };
    bool down { false }; // press; false for release
};

}
