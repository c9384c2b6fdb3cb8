/*
 * Reads and changes hardware button assignments, which are registry subkeys on touch-screen
 * devices and four shortcut files on smartphones. list() first seeds the factory buttons, then
 * builds HardwareKey records. assign() and release() take such a record, write the device first
 * and update the record only after every write has succeeded. A smartphone keeps the command it
 * displaced in a ResetCmd value per shortcut under the HKEY_CURRENT_USER tree, while a touch
 * button keeps it in its own key. The assigned flag is recomputed from the command with
 * starts_this_program after each listing and each change.
 */
#include "device/HardwareKeys.h"

#include "core/File.h"
#include "core/FileInfo.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Path.h"
#include "core/Registry.h"
#include "core/Shortcut.h"
#include "device/ButtonCommand.h"
#include "device/DeviceKind.h"
#include "device/FactoryButtons.h"

#include <algorithm>

namespace device {

namespace {

struct SmartphoneButton {
    StringView display_name;
    StringView shortcut_name;
};

constexpr SmartphoneButton smartphone_buttons[] = {
    { u"Hold Home", u"Long_HOME" },
    { u"Hold Camera", u"Long_CAMERA" },
    { u"Hold Comm Manager", u"Long_POC" },
    { u"Hold Volume Up", u"Long_VolUp" },
};

String shortcut_path(const SmartphoneButton& button)
{
    // For example, Long_HOME gives the expanded %windows% folder followed by /Long_HOME.lnk.
    return os::expand_path(u"%windows%/" + String(button.shortcut_name) + u".lnk");
}

String reset_key(StringView shortcut_path)
{
    // A path ending in Long_CAMERA.lnk gives smartphone_reset_root\Long_CAMERA, so each shortcut
    // has its own ResetCmd.
    return String(HardwareKeys::smartphone_reset_root) + u"\\"
        + os::name_without_extension(os::file_name_part(shortcut_path));
}

// A shortcut counts when it exists and opens for reading and writing; a
// read-only or locked file cannot be reassigned.
bool shortcut_usable(StringView path)
{
    os::FileInfo info(path);
    if (!info.exists() || info.is_directory())
        return false;
    return os::File(path, os::File::Mode::Update).is_open();
}

// The icon the shell gives a file; a document icon is no program icon.
std::optional<os::SmallIcon> program_icon(StringView file)
{
    auto icon = os::small_icon(file);
    if (icon && icon->system_index == os::document_icon_index)
        return std::nullopt;
    return icon;
}

// "file,index": the file's icon unless the shell gives its document icon,
// then the icon of the whole text taken as a file name.
std::optional<os::SmallIcon> icon_of(StringView value)
{
    if (value.empty())
        return std::nullopt;
    auto comma = value.find(u',');
    // The number after the comma is never read: only the file part is tried, then small_icon is
    // called on the whole text.
    if (comma != StringView::npos)
        if (auto icon = program_icon(value.substr(0, comma)))
            return icon;
    return os::small_icon(value);
}

String sort_name(StringView display_name)
{
    // The key is worked out again on every comparison; "button 1" and "Button 1" give equal keys.
    return text::to_lower(os::strip_trailing_separator(os::expand_path(display_name)));
}

String normalised(StringView path)
{
    String result(path);
    // Only the opening quote is removed. The closing quote and any arguments stay, and
    // starts_program_in tests only the prefix.
    if (!result.empty() && (result.front() == u'"' || result.front() == u'\''))
        result.erase(0, 1);
    // Separators and case are unified, so "/Program Files/Tellmark" and "\program files\tellmark"
    // normalise alike.
    std::replace(result.begin(), result.end(), u'/', u'\\');
    return text::to_lower(result);
}

// Puts a registry value back to what it was before a failed change.
void restore_value(StringView key_path, StringView name, bool existed, StringView old_value)
{
    // When existed is false the value was absent before, so it is deleted instead of being written
    // empty.
    if (existed)
        os::reg_write_string(key_path, name, old_value);
    else
        os::reg_delete_value(key_path, name);
}

}

HardwareKeys::HardwareKeys()
    : m_smartphone(is_smartphone())
{
}

HardwareKeys::HardwareKeys(bool smartphone)
    : m_smartphone(smartphone)
{
}

bool HardwareKeys::starts_program_in(StringView command, StringView folder)
{
    auto program = normalised(command);
    auto base = normalised(folder);
    // Trailing separators are removed so that "\Tellmark\" and "\Tellmark" compare alike; the
    // check below then needs a separator right after the folder.
    while (!base.empty() && base.back() == u'\\')
        base.pop_back();
    if (program.empty())
        return false;
    if (base.empty())
        return true;
    // A folder that merely begins the same ("\Program Files\Tellmark2") is
    // another program's folder.
    return program.size() > base.size() && program.starts_with(base) && program[base.size()] == u'\\';
}

bool HardwareKeys::starts_this_program(StringView command)
{
    return starts_program_in(command, os::expand_path(u"%app_path%"));
}

String HardwareKeys::quick_record_command()
{
    String command = u"\"";
    // The path is quoted so that a folder with blanks stays one program for split_button_command.
    command.append(os::expand_path(u"%app_full_name%")).append(u"\" record");
    return command;
}

int HardwareKeys::count() const
{
    // Seeded first so that a new device has buttons to count.
    ensure_factory_buttons();
    // Every touch subkey counts, with no usability check. For both kinds the count matches the
    // size of list() while nothing changes in between.
    if (!m_smartphone)
        return static_cast<int>(os::reg_subkeys(keys_root).size());
    int usable = 0;
    for (auto& button : smartphone_buttons)
        usable += shortcut_usable(shortcut_path(button)) ? 1 : 0;
    return usable;
}

std::vector<HardwareKey> HardwareKeys::list() const
{
    ensure_factory_buttons();
    std::vector<HardwareKey> keys;
    if (m_smartphone)
        list_smartphone(keys);
    else
        list_touch(keys);
    return keys;
}

void HardwareKeys::list_touch(std::vector<HardwareKey>& keys) const
{
    // The results of the reads are not checked; the icon is worked out from the text of the Icon
    // value.
    for (auto& subkey : os::reg_subkeys(keys_root)) {
        HardwareKey key;
        key.key_path = String(keys_root) + u"\\" + subkey;
        os::reg_read_string(key.key_path, u"Name", key.display_name);
        os::reg_read_string(key.key_path, u"", key.command);
        os::reg_read_string(key.key_path, u"ResetCmd", key.reset_command);
        String icon;
        os::reg_read_string(key.key_path, u"Icon", icon);
        key.icon = icon_of(icon);
        key.assigned = starts_this_program(key.command);
        keys.push_back(std::move(key));
    }
    // stable_sort keeps the registry's order for buttons whose sort names are equal.
    std::stable_sort(keys.begin(), keys.end(), [](const HardwareKey& a, const HardwareKey& b) {
        return sort_name(a.display_name) < sort_name(b.display_name);
    });
}

void HardwareKeys::list_smartphone(std::vector<HardwareKey>& keys) const
{
    for (auto& button : smartphone_buttons) {
        auto path = shortcut_path(button);
        // Shortcuts that are not usable are left out, as in count().
        if (!shortcut_usable(path))
            continue;
        HardwareKey key;
        key.display_name = String(button.display_name);
        key.shortcut_path = path;
        // The shortcut's target is the command. key_path stays empty for smartphone buttons, which
        // makes the touch writes refuse them.
        os::read_shortcut(path, key.command);
        os::reg_read_string(reset_key(path), u"ResetCmd", key.reset_command);
        // Shortcuts have no Icon value, so the icon comes from the program part of the command.
        if (!key.command.empty())
            key.icon = program_icon(split_button_command(key.command).program);
        key.assigned = starts_this_program(key.command);
        keys.push_back(std::move(key));
    }
}

bool HardwareKeys::assign(HardwareKey& key, StringView command) const
{
    os::get_log() << "assign:" << command << "\n";
    // A button that already starts this program keeps the command it had
    // before: taking our own command as the one to give back would lose it.
    auto reset = key.assigned ? key.reset_command : key.command;
    // The reset text is fixed before any write, and the record changes only after success. For
    // example, a button starting calendar.exe (assigned false) ends with calendar.exe as its reset
    // command and the quick-record command as its command; assigning it again keeps calendar.exe.
    bool done = m_smartphone ? assign_smartphone(key, reset, command) : assign_touch(key, reset, command);
    if (!done)
        return false;
    key.reset_command = reset;
    key.command = String(command);
    // Recomputed rather than set to true, because the given command need not start this program.
    key.assigned = starts_this_program(key.command);
    return true;
}

bool HardwareKeys::release(HardwareKey& key) const
{
    bool done = m_smartphone ? release_smartphone(key) : release_touch(key);
    if (!done)
        return false;
    key.command = key.reset_command;
    key.reset_command.clear();
    // Recomputed because the restored command is whatever the reset text held, which may itself
    // lie in this program's folder.
    key.assigned = starts_this_program(key.command);
    return true;
}

// Both writes or neither: a failed second write puts the first one back.
static bool write_command_pair(StringView key_path, StringView reset_command, StringView command)
{
    // An empty key path, as on a smartphone record, fails before any write.
    if (key_path.empty())
        return false;
    String old_reset;
    bool had_reset = os::reg_read_string(key_path, u"ResetCmd", old_reset);
    // ResetCmd is written first. If the command write then fails, ResetCmd is put back or deleted,
    // so the two values stay as a pair.
    if (!os::reg_write_string(key_path, u"ResetCmd", reset_command))
        return false;
    if (!os::reg_write_string(key_path, u"", command)) {
        restore_value(key_path, u"ResetCmd", had_reset, old_reset);
        return false;
    }
    os::reg_flush();
    return true;
}

bool HardwareKeys::assign_touch(const HardwareKey& key, StringView reset, StringView command) const
{
    return write_command_pair(key.key_path, reset, command);
}

bool HardwareKeys::release_touch(HardwareKey& key) const
{
    // Reuses the pair write with the arguments swapped: ResetCmd receives the command being given
    // up, and the default value gets the old reset command.
    return write_command_pair(key.key_path, key.command, key.reset_command);
}

bool HardwareKeys::assign_smartphone(const HardwareKey& key, StringView reset, StringView command) const
{
    if (key.shortcut_path.empty())
        return false;
    auto reset_path = reset_key(key.shortcut_path);
    String old_reset;
    bool had_reset = os::reg_read_string(reset_path, u"ResetCmd", old_reset);
    // The same order as the touch pair: ResetCmd first, then the shortcut, and ResetCmd is undone
    // when the shortcut write fails.
    if (!os::reg_write_string(reset_path, u"ResetCmd", reset))
        return false;
    if (!os::write_shortcut(key.shortcut_path, command)) {
        restore_value(reset_path, u"ResetCmd", had_reset, old_reset);
        return false;
    }
    os::reg_flush();
    return true;
}

bool HardwareKeys::release_smartphone(HardwareKey& key) const
{
    if (key.shortcut_path.empty())
        return false;
    // The button gets its own shortcut back; one that had none before loses
    // ours, and the shell falls back to the button's built-in action.
    bool done = key.reset_command.empty() ? os::delete_file(key.shortcut_path)
                                          : os::write_shortcut(key.shortcut_path, key.reset_command);
    if (!done)
        return false;
    // ResetCmd is removed only once the shortcut is back, and the result of the removal is not
    // checked.
    os::reg_delete_value(reset_key(key.shortcut_path), u"ResetCmd");
    os::reg_flush();
    return true;
}

}
