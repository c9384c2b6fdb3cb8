/*
 * Maps skin names to scale modes and works out, for one axis, each mode's size, its offset and
 * what it adds to the parent. axis_offset places a size of the kind axis_size returns.
 */
#include "skin/ScaleMode.h"

#include <algorithm>

namespace skin {

namespace {

struct NamedMode {
    StringView name;
    ScaleMode mode;
};

constexpr NamedMode modes[] = {
    { u"MIN_SIDE", ScaleMode::MIN_SIDE },
    { u"BOTH_SIDE", ScaleMode::BOTH_SIDE },
    { u"MAX_SIDE", ScaleMode::MAX_SIDE },
    { u"RATIO", ScaleMode::RATIO },
    { u"CENTER", ScaleMode::CENTER },
    { u"MIN_SIDE_NO_SIZE", ScaleMode::MIN_SIDE_NO_SIZE },
    { u"MAX_SIDE_NO_SIZE", ScaleMode::MAX_SIDE_NO_SIZE },
    { u"BOTH_SIDE_NO_SIZE", ScaleMode::BOTH_SIDE_NO_SIZE },
    { u"CENTER_NO_SIZE", ScaleMode::CENTER_NO_SIZE },
};

}

ScaleMode parse_scale_mode(StringView text, ScaleMode fallback)
{
    for (const auto& named : modes)
        if (named.name == text)
            return named.mode;
    return fallback;
}

const char* scale_mode_name(ScaleMode mode)
{
    // The list is indexed by the enum value, so it must follow the declaration order 0 to 8. Any
    // other value gives "?".
    static const char* const names[] = { "MIN_SIDE", "BOTH_SIDE", "MAX_SIDE", "RATIO", "CENTER",
        "MIN_SIDE_NO_SIZE", "MAX_SIDE_NO_SIZE", "BOTH_SIDE_NO_SIZE", "CENTER_NO_SIZE" };
    int index = static_cast<int>(mode);
    return index >= 0 && index < 9 ? names[index] : "?";
}

int axis_size(ScaleMode mode, int leading, int preferred, int trailing, int room)
{
    // Example: room 100, margins 10 and 20, preferred 50. MIN_SIDE gives min(50, 90) = 50,
    // BOTH_SIDE gives 70, MAX_SIDE gives min(50, 80) = 50, and RATIO and CENTER give min(50, 70) =
    // 50.
    const int between = room - leading - trailing;
    int size = 0;
    switch (mode) {
    case ScaleMode::MIN_SIDE:
        size = std::min(preferred, room - leading);
        break;
    case ScaleMode::BOTH_SIDE:
    case ScaleMode::BOTH_SIDE_NO_SIZE:
        size = between;
        break;
    case ScaleMode::MAX_SIDE:
        size = std::min(preferred, room - trailing);
        break;
    case ScaleMode::RATIO:
    case ScaleMode::CENTER:
        size = std::min(preferred, between);
        break;
    case ScaleMode::MIN_SIDE_NO_SIZE:
    case ScaleMode::MAX_SIDE_NO_SIZE:
    case ScaleMode::CENTER_NO_SIZE:
        size = preferred;
        break;
    }
    return std::max(size, 0);
}

int axis_offset(ScaleMode mode, int leading, int size, int trailing, int room)
{
    switch (mode) {
    case ScaleMode::MAX_SIDE:
    case ScaleMode::MAX_SIDE_NO_SIZE:
        // With room 100, size 50 and trailing 20, the offset is 30, so the widget ends 20 short of
        // the far edge. The leading margin is ignored here.
        return std::max(0, room - size - trailing);
    case ScaleMode::CENTER:
    case ScaleMode::CENTER_NO_SIZE:
        // With a = 10, s = 50, b = 20 and A = 100, the offset is 10 + 20 / 2 = 20. When the widget
        // is too big, it sticks to the leading margin.
        return leading + std::max(0, (room - leading - size - trailing) / 2);
    default:
        return leading;
    }
}

int required_extent(ScaleMode mode, int leading, int preferred, int trailing)
{
    switch (mode) {
    case ScaleMode::MIN_SIDE_NO_SIZE:
    case ScaleMode::MAX_SIDE_NO_SIZE:
    case ScaleMode::BOTH_SIDE_NO_SIZE:
    case ScaleMode::CENTER_NO_SIZE:
        // Widgets in these modes never enlarge their parent.
        return 0;
    default:
        return leading + preferred + trailing;
    }
}

}
