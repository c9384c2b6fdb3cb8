// The size and dots per inch of the "screen", which is the program's window:
// 480 x 640 at the dots per inch the display reports (96 when it reports
// none), grown by the skin's pixel-doubling factor on displays of 192 dots
// per inch or more. TELLMARK_SCREEN=WxH and TELLMARK_DPI=N override.
#pragma once

#include <optional>
#include <string_view>

namespace display {

struct ScreenMetrics {
    static constexpr int default_width = 480;
    static constexpr int default_height = 640;
    static constexpr int default_dpi = 96;

    int width { default_width };
    int height { default_height };
    int dpi { default_dpi };

    // reported_dpi: what the display says, 0 for nothing. The override texts
    // are the environment values (empty when unset); malformed ones are ignored.
    static ScreenMetrics choose(int reported_dpi, std::string_view screen_override, std::string_view dpi_override);
    // The same with TELLMARK_SCREEN and TELLMARK_DPI from the environment.
    static ScreenMetrics from_environment(int reported_dpi);

    // 1 on displays of 192 dots per inch or more, else 0.
    int scale_shift() const { return dpi >= 192 ? 1 : 0; }
};

}
