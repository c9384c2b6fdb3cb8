/*
 * Picks the screen's size and dots per inch. The reported value is taken first, then a
 * TELLMARK_DPI override. Then comes either a TELLMARK_SCREEN size or the default 480 x 640,
 * doubled at 192 dots per inch and up.
 */
#include "display/ScreenMetrics.h"

#include <charconv>
#include <cstdlib>

namespace display {

namespace {

// A whole number from 1 to 100000 filling the whole text.
std::optional<int> parse_positive(std::string_view text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty, partly numeric ("12a"), zero, negative or too large text yields nothing.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0 || value > 100000)
        return std::nullopt;
    return value;
}

}

ScreenMetrics ScreenMetrics::choose(int reported_dpi, std::string_view screen_override, std::string_view dpi_override)
{
    ScreenMetrics metrics;
    if (reported_dpi > 0)
        metrics.dpi = reported_dpi;
    if (auto dpi = parse_positive(dpi_override))
        metrics.dpi = *dpi;
    auto separator = screen_override.find_first_of("xX");
    // If either side of the first x fails, both are ignored and the default size is used.
    if (separator != std::string_view::npos) {
        auto width = parse_positive(screen_override.substr(0, separator));
        auto height = parse_positive(screen_override.substr(separator + 1));
        if (width && height) {
            metrics.width = *width;
            metrics.height = *height;
            return metrics;
        }
    }
    // Example: TELLMARK_DPI=200 with no size gives 960 x 1280.
    metrics.width = default_width << metrics.scale_shift();
    metrics.height = default_height << metrics.scale_shift();
    return metrics;
}

ScreenMetrics ScreenMetrics::from_environment(int reported_dpi)
{
    const char* screen = std::getenv("TELLMARK_SCREEN");
    const char* dpi = std::getenv("TELLMARK_DPI");
    // Unset variables become empty text, which choose treats as no override.
    return choose(reported_dpi, screen ? screen : "", dpi ? dpi : "");
}

}
