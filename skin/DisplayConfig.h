// What the skin loader needs to know of the display: its vertical dots per
// inch, size and orientation, and the scale shift that follows from the DPI
// (design coordinates are shifted left by it when read).
#pragma once

namespace skin {

struct DisplayConfig {
    int dpi { 96 };
    int width { 480 };
    int height { 640 };
    int orientation { 0 };

    // 0 below 192 DPI, 1 from 192 to 383, 2 from 384 up.
    static constexpr int scale_shift_for(int dpi) { return dpi >= 384 ? 2 : dpi >= 192 ? 1 : 0; }
    int scale_shift() const { return scale_shift_for(dpi); }
};

}
