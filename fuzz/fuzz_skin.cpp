// Loads arbitrary bytes as a skin file, builds every form it names, lays each
// out at two sizes, dumps it and paints it, so every offset the loader and
// the widgets follow is exercised.
#include "skin/Properties.h"
#include "skin/PropertiesImpl.h"
#include "skin/SkinErrors.h"
#include "skin/Widget.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

// Loading writes log lines, and the log reads its switch from the registry:
// both go to a device in a private folder, removed at exit.
struct PrivateDevice {
    std::filesystem::path dir;
    PrivateDevice()
    {
        std::random_device random;
        do
            dir = std::filesystem::temp_directory_path() / ("tellmark-fuzz-skin-" + std::to_string(random()));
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

// Every picture is one small bitmap with key and translucent pixels, except
// names starting with "x", which fail; every font is one real font, made once.
class FuzzResources final : public skin::SkinResources {
public:
    FuzzResources()
    {
        std::shared_ptr<skin::Surface16> bitmap = skin::Surface16::create(5, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                bitmap->set(x, y, static_cast<skin::Pixel>(x == 2 ? skin::key_pixel : 0x1234 * (x + y)));
        m_picture = skin::ImageSlice::whole(bitmap);
        m_font = skin::FontRep::create(skin::FontDescription::skin_defaults(0));
    }
    skin::ImageSlice load_picture(StringView path) override
    {
        if (!path.empty() && path.front() == u'x')
            return skin::ImageSlice::whole(skin::Surface16::create(0, 0));
        return m_picture;
    }
    std::shared_ptr<skin::FontRep> create_font(const skin::FontDescription&) override { return m_font; }

private:
    skin::ImageSlice m_picture;
    std::shared_ptr<skin::FontRep> m_font;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const PrivateDevice device;
    static FuzzResources resources;
    skin::DisplayConfig config;
    config.dpi = size > 0 && (data[0] & 1) ? 192 : 96;
    auto impl = std::make_unique<skin::PropertiesImpl>(std::vector<uint8_t>(data, data + size), u"", config, resources);
    skin::Properties skin;
    if (!skin.adopt(std::move(impl), u"fuzz"))
        return 0;
    auto canvas = skin::RenderSurface(skin::Surface16::create(64, 48));
    for (const auto& [name, record] : skin.file().forms()) {
        skin::Widget root;
        try {
            root.build_form(skin, name);
        } catch (const skin::SkinError&) {
            // A partly built form is still laid out and painted.
        }
        root.place_horizontal(0, 64);
        root.place_vertical(0, 48);
        size_t total = 0;
        root.dump_lines(0, [&total](const String& line) { total += line.size(); });
        root.paint(canvas, { 0, 0 });
        root.place_horizontal(-7, 13);
        root.place_vertical(5, 3);
        root.paint(canvas, { -3, 2 });
    }
    return 0;
}
