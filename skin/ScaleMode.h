// How a widget is sized and placed on one axis inside the room its parent
// gives it (leading margin a, trailing margin b, preferred extent p, room A):
//
//   mode                 size                 offset                      counts in parent
//   MIN_SIDE           0 min(p, A - a)        a                           yes
//   BOTH_SIDE          1 A - a - b            a                           yes
//   MAX_SIDE           2 min(p, A - b)        max(0, A - s - b)           yes
//   RATIO              3 min(p, A - a - b)    a                           yes
//   CENTER             4 min(p, A - a - b)    a + max(0, (A-a-s-b) / 2)   yes
//   MIN_SIDE_NO_SIZE   5 p                    a                           no
//   MAX_SIDE_NO_SIZE   6 p                    max(0, A - s - b)           no
//   BOTH_SIDE_NO_SIZE  7 A - a - b            a                           no
//   CENTER_NO_SIZE     8 p                    a + max(0, (A-a-s-b) / 2)   no
//
// Sizes below 0 become 0; division truncates toward zero.
#pragma once

#include "core/Text.h"

namespace skin {

enum class ScaleMode {
    MIN_SIDE = 0,
    BOTH_SIDE = 1,
    MAX_SIDE = 2,
    RATIO = 3,
    CENTER = 4,
    MIN_SIDE_NO_SIZE = 5,
    MAX_SIDE_NO_SIZE = 6,
    BOTH_SIDE_NO_SIZE = 7,
    CENTER_NO_SIZE = 8,
};

// The mode named exactly (case-sensitive) by text; fallback for any other text.
ScaleMode parse_scale_mode(StringView text, ScaleMode fallback = ScaleMode::BOTH_SIDE);
// The mode's name ("BOTH_SIDE", ...).
const char* scale_mode_name(ScaleMode mode);

int axis_size(ScaleMode mode, int leading, int preferred, int trailing, int room);
int axis_offset(ScaleMode mode, int leading, int size, int trailing, int room);
// What the widget adds to its parent's preferred extent: 0 for the _NO_SIZE
// modes, else leading + preferred + trailing.
int required_extent(ScaleMode mode, int leading, int preferred, int trailing);

}
