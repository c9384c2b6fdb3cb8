// Parses arbitrary text as a skin font string, makes the font and measures
// and draws a line with it.
#include "skin/FontRep.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

// Font creation writes log lines, and the log reads its switch from the
// registry: both go to a device in a private folder, removed at exit.
struct PrivateDevice {
    std::filesystem::path dir;
    PrivateDevice()
    {
        std::random_device random;
        do
            dir = std::filesystem::temp_directory_path() / ("tellmark-fuzz-font-" + std::to_string(random()));
        while (!std::filesystem::create_directory(dir));
        setenv("TELLMARK_DEVICE", dir.c_str(), 1);
        setenv("TELLMARK_CARDS", "", 1);
    }
    ~PrivateDevice()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const PrivateDevice device;
    String text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    skin::FontDescription description = skin::FontDescription::skin_defaults(size % 3);
    description.parse(text);
    auto font = skin::FontRep::create(description);
    if (!font->has_font())
        return 0;
    StringView sample = StringView(text).substr(0, 12);
    skin::TextExtent extent = font->measure(sample, 20, true);
    if (extent.fit > static_cast<int>(sample.size()) || extent.extents.size() != sample.size())
        __builtin_trap();
    auto target = skin::Surface16::create(24, 12);
    font->draw_text(*target, target->bounds(), { -2, -1, 30, 16 }, sample, { 10, 200, 30, 255 },
        skin::HorizontalAlign::center, skin::VerticalAlign::center, true);
    return 0;
}
