// Loads arbitrary bytes as a skin file and drives every form it names on a
// form stack: taps over a grid, a drag, keys, typed characters and frame
// steps, with every list given rows, so the interactive kinds' reading of
// their properties and their input and animation paths meet hostile skins.
#include "platform/Clipboard.h"
#include "skin/FormStack.h"
#include "skin/Properties.h"
#include "skin/PropertiesImpl.h"
#include "skin/SkinErrors.h"
#include "skin/TextEntryHost.h"
#include "skin/VListWidget.h"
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
            dir = std::filesystem::temp_directory_path() / ("tellmark-fuzz-events-" + std::to_string(random()));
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

class FuzzResources final : public skin::SkinResources {
public:
    FuzzResources()
    {
        std::shared_ptr<skin::Surface16> bitmap = skin::Surface16::create(4, 4);
        bitmap->clear(0x1234);
        m_picture = skin::ImageSlice::whole(bitmap);
        m_font = skin::FontRep::create(skin::FontDescription::skin_defaults(0));
    }
    skin::ImageSlice load_picture(StringView) override { return m_picture; }
    std::shared_ptr<skin::FontRep> create_font(const skin::FontDescription&) override { return m_font; }

private:
    skin::ImageSlice m_picture;
    std::shared_ptr<skin::FontRep> m_font;
};

// Rows are small trees of their own: a node with a text child.
class Rows final : public skin::VListListener {
public:
    std::unique_ptr<skin::Widget> create_item(skin::VListWidget&, int) override
    {
        auto item = std::make_unique<skin::Widget>();
        item->set_borders({ 0, 0 }, { 0, 9 }, { 0, 0 });
        return item;
    }
    void fill_item(skin::VListWidget&, skin::Widget& item, int position) override
    {
        item.set_id(text::number(position));
    }
};

void give_rows(skin::Widget& widget, Rows& rows)
{
    if (auto* list = dynamic_cast<skin::VListWidget*>(&widget)) {
        list->set_listener(&rows);
        list->set_count(500);
    }
    for (auto& child : widget.children())
        give_rows(*child, rows);
}

void drive(skin::FormStack& stack)
{
    using skin::PointerEvent;
    for (int y = 2; y < 48; y += 11)
        for (int x = 3; x < 64; x += 13) {
            stack.pointer(PointerEvent::press({ x, y }));
            stack.pointer_move(PointerEvent::drag({ x + 1, y + 1 }));
            stack.pointer(PointerEvent::release({ x + 1, y + 1 }));
            stack.tick(0.04);
        }
    stack.pointer(PointerEvent::press({ 30, 40 }));
    for (int y = 40; y > -30; y -= 9)
        stack.pointer_move(PointerEvent::drag({ 30, y }));
    stack.pointer(PointerEvent::release({ 30, -30 }));
    for (skin::KeyCode code : { skin::KeyCode::Down, skin::KeyCode::Down, skin::KeyCode::Up, skin::KeyCode::Enter,
             skin::KeyCode::SoftLeft, skin::KeyCode::Backspace, skin::letter_key('A'), skin::KeyCode::Left }) {
        stack.key({ code, true });
        stack.key({ code, false });
    }
    for (char16_t c : StringView(u"typed \xD83D\xDE00"))
        stack.character(c);
    for (int i = 0; i < 12; ++i)
        stack.tick(0.04);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const PrivateDevice device;
    static FuzzResources resources;
    static platform::MemoryClipboard clipboard;
    skin::DisplayConfig config;
    auto impl = std::make_unique<skin::PropertiesImpl>(std::vector<uint8_t>(data, data + size), u"", config, resources);
    skin::Properties skin;
    if (!skin.adopt(std::move(impl), u"fuzz"))
        return 0;
    skin::RenderSurface canvas(skin::Surface16::create(64, 48));
    Rows rows;
    for (const auto& [name, record] : skin.file().forms()) {
        skin::TextEntryHost host(clipboard);
        skin::Widget root;
        try {
            root.build_form(skin, name);
        } catch (const skin::SkinError&) {
            // A partly built form is still driven.
        }
        give_rows(root, rows);
        skin::FormStack stack;
        stack.set_screen_size({ 64, 48 });
        stack.show_form(root, false, false);
        drive(stack);
        stack.paint(canvas);
        root.set_visible(false);
        stack.tick(0.04);
        stack.paint(canvas);
        stack.close_form(root, true);
    }
    return 0;
}
