// The device's hardware buttons that programs may take over: listing them,
// telling which start this program, assigning one to a command and giving it
// back. The quick-record key screen and the installer hooks use this; nothing
// else touches the button keys or shortcut files.
//
// Where buttons live:
//   touch-screen  every subkey of HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shell\Keys;
//                 values "Name", the default value (command), "ResetCmd", "Icon"
//                 ("file,index")
//   smartphone    the shortcut files "%windows%/Long_HOME.lnk", Long_CAMERA,
//                 Long_POC, Long_VolUp (display names "Hold Home", ...); the
//                 command a button had before we took it is kept in
//                 "ResetCmd" under HKEY_CURRENT_USER\Software\Orvane\Tellmark\Keys\<shortcut name>
//
//     HardwareKeys keys;
//     for (auto& key : keys.list())
//         if (key.display_name == wanted)
//             keys.assign(key, HardwareKeys::quick_record_command());
//
// Failure: assign() and release() return false and leave both the device and
// the record as they were when a registry or file write fails (the record
// changes only once the device holds the change). Unreadable values list as
// empty texts without an icon.
#pragma once

#include "device/HardwareKey.h"

#include <vector>

namespace device {

class HardwareKeys {
public:
    static constexpr StringView keys_root = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys";
    static constexpr StringView smartphone_reset_root = u"HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark\\Keys";

    // The kind is the device's own unless a caller (a test) names it.
    HardwareKeys();
    explicit HardwareKeys(bool smartphone);

    bool smartphone() const { return m_smartphone; }
    // Buttons that can be assigned: subkeys, or shortcut files that exist and
    // open for reading and writing.
    int count() const;
    // Touch-screen buttons sorted by display name (case folded, macros
    // expanded, a trailing separator ignored); smartphone buttons in their
    // fixed order.
    std::vector<HardwareKey> list() const;
    // Logs "assign:<command>"; the button starts command, its old command is
    // kept as the reset command (a button that already starts this program
    // keeps the reset command it has).
    bool assign(HardwareKey& key, StringView command) const;
    // The button starts its reset command again (a smartphone shortcut without
    // one is deleted); the record's reset command is emptied.
    bool release(HardwareKey& key) const;

    // True when the command starts a program inside folder: one leading quote
    // or apostrophe is stripped from each, letter case and "/" against "\" do
    // not matter, and the folder must be followed by a separator in the
    // command. An empty command starts nothing; an empty folder holds all.
    static bool starts_program_in(StringView command, StringView folder);
    // True when the command starts this program ("%app_path%").
    static bool starts_this_program(StringView command);
    // "\"<program's full path>\" record", what the quick-record key starts.
    static String quick_record_command();

private:
    void list_touch(std::vector<HardwareKey>& keys) const;
    void list_smartphone(std::vector<HardwareKey>& keys) const;
    bool assign_touch(const HardwareKey& key, StringView reset, StringView command) const;
    bool release_touch(HardwareKey& key) const;
    bool assign_smartphone(const HardwareKey& key, StringView reset, StringView command) const;
    bool release_smartphone(HardwareKey& key) const;

    bool m_smartphone;
};

}
