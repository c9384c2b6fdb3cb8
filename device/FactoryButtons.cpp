/*
 * Seeds a device with its default buttons. Both the touch-screen key set and the smartphone
 * shortcut files are written, whatever kind of device it is.
 */
#include "device/FactoryButtons.h"

#include "core/FileInfo.h"
#include "core/FileSystem.h"
#include "core/Path.h"
#include "core/Registry.h"
#include "core/Shortcut.h"
#include "device/HardwareKeys.h"

namespace device {

namespace {

struct FactoryButton {
    StringView subkey;
    StringView name;
    StringView command;
    StringView icon;
};

constexpr FactoryButton touch_buttons[] = {
    { u"40C1", u"Button 1", u"\\Windows\\calendar.exe", u"\\Windows\\calendar.exe,0" },
    { u"40C2", u"Button 2", u"\\Windows\\contacts.exe", u"\\Windows\\contacts.exe,0" },
    { u"40C3", u"Button 3", u"", u"" },
    { u"40C4", u"Button 4", u"\\Windows\\camera.exe", u"\\Windows\\camera.exe,0" },
};

struct FactoryShortcut {
    StringView name;
    StringView command;
};

constexpr FactoryShortcut smartphone_shortcuts[] = {
    { u"Long_HOME", u"\\Windows\\home.exe" },
    { u"Long_CAMERA", u"\\Windows\\camera.exe" },
    { u"Long_POC", u"\\Windows\\commmgr.exe" },
    { u"Long_VolUp", u"\\Windows\\voicedial.exe" },
};

}

void ensure_factory_buttons()
{
    // The Keys key alone decides: once it exists nothing is written, even when shortcut files are
    // missing.
    if (os::reg_key_exists(HardwareKeys::keys_root))
        return;
    for (auto& button : touch_buttons) {
        auto key = String(HardwareKeys::keys_root) + u"\\" + String(button.subkey);
        os::reg_write_string(key, u"Name", button.name);
        // The empty value name is the key's default value, which holds the command; Button 3 gets
        // an empty command and an empty icon.
        os::reg_write_string(key, u"", button.command);
        os::reg_write_string(key, u"Icon", button.icon);
    }
    // The shortcuts go into the special folder that special_folder returns for 36, which is
    // created first.
    auto windows = os::special_folder(36);
    os::create_folder(windows);
    for (auto& shortcut : smartphone_shortcuts) {
        auto path = os::join(windows, String(shortcut.name) + u".lnk");
        // A shortcut file that already exists is left as it is.
        if (!os::FileInfo(path).exists())
            os::write_shortcut(path, shortcut.command);
    }
    // Flushes the registry so the writes above are kept.
    os::reg_flush();
}

}
