// Hardware buttons: which commands start this program, listing both device
// kinds with icons and order, assigning and releasing without losing the
// button's own command, and what a failed write leaves behind.
#include "core/Path.h"
#include "core/Registry.h"
#include "core/Shortcut.h"
#include "device/DeviceKind.h"
#include "device/HardwareKeys.h"
#include "skin/BitmapLoader.h"
#include "tests/core/LogFile.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

using device::HardwareKey;
using device::HardwareKeys;

// The root as a String, so that u"\\" and a subkey can be appended to it.
const String keys_root(HardwareKeys::keys_root);

TEST(StartsProgramIn, FolderCaseQuotesAndSeparators)
{
    // Each case asks whether the command's program lies directly in the folder. The cases show
    // that letter case, quotes around the command or the folder, and forward slashes make no
    // difference. Tellmark2 does not count as Tellmark, and a command that is only the folder
    // starts nothing in it.
    struct {
        const char16_t* command;
        const char16_t* folder;
        bool starts;
    } cases[] = {
        { u"\"\\Program Files\\Tellmark\\tellmark\" record", u"\\Program Files\\Tellmark", true },
        { u"\"\\PROGRAM FILES\\tellmark\\tellmark\" record", u"\\Program Files\\Tellmark", true },
        { u"'\\Program Files\\Tellmark\\tellmark' record", u"\"\\Program Files\\Tellmark\\", true },
        { u"/Program Files/Tellmark/tellmark record", u"\\Program Files\\Tellmark", true },
        // Another program whose folder merely begins alike, or holds the word.
        { u"\"\\Program Files\\Tellmark2\\other.exe\"", u"\\Program Files\\Tellmark", false },
        { u"\\Windows\\Tellmark-viewer.exe", u"\\Program Files\\Tellmark", false },
        { u"\\Program Files\\Tellmark", u"\\Program Files\\Tellmark", false },
        { u"", u"\\Program Files\\Tellmark", false },
        { u"\"\"", u"\\Program Files\\Tellmark", false },
        { u"\\Windows\\camera.exe", u"", true },
    };
    for (auto& c : cases)
        EXPECT_EQ(HardwareKeys::starts_program_in(c.command, c.folder), c.starts)
            << text::to_utf8(c.command) << " in " << text::to_utf8(c.folder);
}

class HardwareKeysTest : public test::DeviceFixture {
protected:
    // Writes the display name, the command as the key's default value, and the icon. An ASSERT
    // that fails in this helper returns only from the helper.
    void add_button(const String& subkey, const String& name, const String& command, const String& icon = u"")
    {
        auto key = keys_root + u"\\" + subkey;
        ASSERT_TRUE(os::reg_write_string(key, u"Name", name));
        ASSERT_TRUE(os::reg_write_string(key, u"", command));
        ASSERT_TRUE(os::reg_write_string(key, u"Icon", icon));
    }
    String value(const String& subkey, const String& name)
    {
        String result = u"<none>";
        os::reg_read_string(keys_root + u"\\" + subkey, name, result);
        return result;
    }
    // Writes a shell stub, executable with mode 0755 or plain with 0644, so the listing can check
    // both icon cases.
    void make_program(const std::string& relative, bool executable = true)
    {
        write_file(host(relative), "#!/bin/sh\n");
        ::chmod(host(relative).c_str(), executable ? 0755 : 0644);
    }
    // Returns the first key with exactly this display name, or nullptr if there is none.
    static const HardwareKey* find(const std::vector<HardwareKey>& keys, StringView name)
    {
        for (auto& key : keys)
            if (key.display_name == name)
                return &key;
        return nullptr;
    }
};

TEST_F(HardwareKeysTest, NewDeviceHasFourButtonsOneOfThemEmpty)
{
    // false selects the registry-based kind and true the kind that works through .lnk shortcuts.
    // Each of them starts a new device with four buttons.
    HardwareKeys touch(false), phone(true);
    EXPECT_EQ(touch.count(), 4);
    auto keys = touch.list();
    ASSERT_EQ(keys.size(), 4u);
    int empty = 0;
    for (auto& key : keys) {
        EXPECT_FALSE(key.display_name.empty());
        EXPECT_FALSE(key.assigned);
        // Exactly one factory button has an empty command.
        empty += key.command.empty() ? 1 : 0;
    }
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(phone.count(), 4);
    // A second look does not put back what the user changed.
    ASSERT_TRUE(os::reg_write_string(keys_root + u"\\40C3", u"", u"\\Windows\\mine.exe"));
    HardwareKeys(false).list();
    EXPECT_EQ(value(u"40C3", u""), u"\\Windows\\mine.exe");
}

TEST_F(HardwareKeysTest, TouchListingSortsAndTellsOursWithIcons)
{
    make_program("Windows/tellmark");
    make_program("Windows/camera.exe");
    make_program("Windows/readme.txt", false);
    // A command in the program's own folder. ours_upper uses the same folder in lower case with
    // another file name.
    auto ours = u"\"" + os::expand_path(u"%app_path%") + u"\\test_device\" record";
    // Same folder in other letter case, still ours.
    auto ours_upper = u"\"" + text::to_lower(os::expand_path(u"%app_path%")) + u"\\x\" record";
    // Icons are given as a file and an index separated by a comma.
    add_button(u"A1", u"zeta", ours, u"\\Windows\\tellmark,0");
    add_button(u"A2", u"Alpha\\", ours_upper, u"\\Windows\\camera.exe,3");
    add_button(u"A3", u"beta", u"\\Windows\\camera.exe", u"\\Windows\\readme.txt,0");
    add_button(u"A4", u"Gamma", u"\\Program Files\\Tellmark2\\x.exe", u"\\Windows\\missing.exe,0");

    auto keys = HardwareKeys(false).list();
    std::vector<String> names;
    for (auto& key : keys)
        names.push_back(key.display_name);
    // A device whose button key already exists gets no factory buttons.
    EXPECT_EQ(names, (std::vector<String> { u"Alpha\\", u"beta", u"Gamma", u"zeta" }));

    struct {
        const char16_t* name;
        bool assigned;
        std::optional<os::IconKind> icon;
    } expected[] = {
        { u"zeta", true, os::IconKind::Program },
        { u"Alpha\\", true, os::IconKind::Generic },
        { u"beta", false, std::nullopt }, // a document's icon is no program icon
        { u"Gamma", false, std::nullopt },
    };
    for (auto& e : expected) {
        auto key = find(keys, e.name);
        ASSERT_NE(key, nullptr) << text::to_utf8(e.name);
        EXPECT_EQ(key->assigned, e.assigned) << text::to_utf8(e.name);
        EXPECT_EQ(key->icon.has_value(), e.icon.has_value()) << text::to_utf8(e.name);
        if (key->icon && e.icon) {
            EXPECT_EQ(key->icon->kind, *e.icon) << text::to_utf8(e.name);
        }
        // Each key's path lies under keys_root.
        EXPECT_EQ(key->key_path.substr(0, keys_root.size()), keys_root);
    }
}

TEST_F(HardwareKeysTest, TouchAssignThenReleaseGivesTheExactOldCommandBack)
{
    test::enable_log();
    // Double quotes, single quotes and a space in the old command check that it is given back
    // exactly.
    add_button(u"B1", u"Side", u"\"\\Windows\\camera.exe\" -still 'x y'");
    HardwareKeys keys(false);
    auto list = keys.list();
    HardwareKey key = *find(list, u"Side");
    auto ours = HardwareKeys::quick_record_command();
    EXPECT_EQ(ours, u"\"" + os::get_app_path() + u"\" record");

    // The first assign keeps the old command in ResetCmd and puts ours as the default value.
    ASSERT_TRUE(keys.assign(key, ours));
    // A second assignment (a repeated tap) must not make our own command the
    // one to give back.
    ASSERT_TRUE(keys.assign(key, ours));
    EXPECT_TRUE(key.assigned);
    EXPECT_EQ(key.command, ours);
    EXPECT_EQ(value(u"B1", u""), ours);
    EXPECT_EQ(value(u"B1", u"ResetCmd"), u"\"\\Windows\\camera.exe\" -still 'x y'");
    // A fresh listing reads the assignment back from the registry.
    EXPECT_TRUE(find(keys.list(), u"Side")->assigned);

    // release swaps the two values. The old command becomes the default value again, and ResetCmd
    // now holds ours.
    ASSERT_TRUE(keys.release(key));
    EXPECT_FALSE(key.assigned);
    EXPECT_EQ(key.command, u"\"\\Windows\\camera.exe\" -still 'x y'");
    EXPECT_EQ(value(u"B1", u""), u"\"\\Windows\\camera.exe\" -still 'x y'");
    EXPECT_EQ(value(u"B1", u"ResetCmd"), ours);
    EXPECT_FALSE(find(keys.list(), u"Side")->assigned);

    // assign writes "assign:" and the command as a line in the device's log.
    auto log = test::read_log_file(host("Temp/test_device.txt"));
    test::disable_log();
    EXPECT_NE(log.find(u"assign:" + ours + u"\n"), String::npos);
}

TEST_F(HardwareKeysTest, FailedWriteLeavesTheRecordAsItWas)
{
    HardwareKeys keys(false);
    HardwareKey broken;
    // An unknown root makes every registry write for this record fail.
    broken.key_path = u"NO_SUCH_ROOT\\Keys\\1";
    broken.command = u"\\Windows\\camera.exe";
    broken.reset_command = u"\\Windows\\old.exe";
    auto before = broken;
    EXPECT_FALSE(keys.assign(broken, HardwareKeys::quick_record_command()));
    EXPECT_FALSE(keys.release(broken));
    // After both failed calls the record in memory is exactly as before.
    EXPECT_EQ(broken.command, before.command);
    EXPECT_EQ(broken.reset_command, before.reset_command);
    EXPECT_FALSE(broken.assigned);

    // A smartphone shortcut that cannot be replaced keeps its command, and the
    // remembered reset command is not overwritten either.
    HardwareKeys phone(true);
    auto list = phone.list();
    HardwareKey home = list.at(0);
    // A folder where the replacement file would be written makes the shortcut write fail, as in
    // the shortcut tests.
    std::filesystem::create_directories(host("Windows/Long_HOME.lnk.new"));
    EXPECT_FALSE(phone.assign(home, HardwareKeys::quick_record_command()));
    EXPECT_EQ(home.command, u"\\Windows\\home.exe");
    String shortcut;
    ASSERT_TRUE(os::read_shortcut(u"\\Windows\\Long_HOME.lnk", shortcut));
    // The shortcut on disk still holds the old command.
    EXPECT_EQ(shortcut, u"\\Windows\\home.exe");
    EXPECT_FALSE(phone.list().at(0).assigned);
}

TEST_F(HardwareKeysTest, SmartphoneButtonsComeBackAsTheyWere)
{
    HardwareKeys phone(true);
    EXPECT_EQ(phone.count(), 4);
    // A missing shortcut and a folder in a shortcut's place are no buttons.
    std::filesystem::remove(host("Windows/Long_CAMERA.lnk"));
    std::filesystem::remove(host("Windows/Long_POC.lnk"));
    std::filesystem::create_directories(host("Windows/Long_POC.lnk"));
    EXPECT_EQ(phone.count(), 2);
    auto keys = phone.list();
    ASSERT_EQ(keys.size(), 2u);
    // The remaining buttons keep the order Home, then Volume Up.
    EXPECT_EQ(keys[0].display_name, u"Hold Home");
    EXPECT_EQ(keys[1].display_name, u"Hold Volume Up");
    EXPECT_EQ(keys[1].shortcut_path, u"\\Windows\\Long_VolUp.lnk");

    auto ours = HardwareKeys::quick_record_command();
    ASSERT_TRUE(phone.assign(keys[0], ours));
    // As on the touch kind, assigning twice must keep home.exe as the command to give back.
    ASSERT_TRUE(phone.assign(keys[0], ours));
    String shortcut;
    ASSERT_TRUE(os::read_shortcut(keys[0].shortcut_path, shortcut));
    EXPECT_EQ(shortcut, ours);
    // The assignment survives a restart of the program, and so does what the
    // button started before.
    auto again = HardwareKeys(true).list();
    EXPECT_TRUE(again[0].assigned);
    EXPECT_EQ(again[0].reset_command, u"\\Windows\\home.exe");
    ASSERT_TRUE(phone.release(again[0]));
    ASSERT_TRUE(os::read_shortcut(keys[0].shortcut_path, shortcut));
    EXPECT_EQ(shortcut, u"\\Windows\\home.exe");
    EXPECT_FALSE(HardwareKeys(true).list()[0].assigned);

    // A button whose shortcut had no readable command loses ours on release
    // and is no longer offered.
    write_file(host("Windows/Long_VolUp.lnk"), "garbage");
    // An unreadable shortcut gives the button an empty command.
    auto volume = HardwareKeys(true).list().at(1);
    EXPECT_EQ(volume.command, u"");
    ASSERT_TRUE(phone.assign(volume, ours));
    ASSERT_TRUE(phone.release(volume));
    // With nothing to restore, release removes the shortcut, and the button is no longer counted.
    EXPECT_FALSE(std::filesystem::exists(host("Windows/Long_VolUp.lnk")));
    EXPECT_EQ(HardwareKeys(true).count(), 1);
}

TEST_F(HardwareKeysTest, DeviceKindFromThePlatformType)
{
    // The cases show that the value must equal smartphone in any letter case, and that an unset
    // value counts as not a smartphone.
    struct {
        const char* platform; // nullptr: unset
        bool smartphone;
    } cases[] = {
        { nullptr, false },
        { "smartphone", true },
        { "SmartPhone", true },
        { "pocketpc", false },
        { "smartphone2", false },
    };
    test::enable_log();
    for (auto& c : cases) {
        if (c.platform)
            setenv("TELLMARK_PLATFORM", c.platform, 1);
        else
            unsetenv("TELLMARK_PLATFORM");
        EXPECT_EQ(device::detect_smartphone(), c.smartphone) << (c.platform ? c.platform : "unset");
    }
    // Unset so that later tests see no platform value.
    unsetenv("TELLMARK_PLATFORM");
    auto log = test::read_log_file(host("Temp/test_device.txt"));
    test::disable_log();
    // The log holds SmartPhone and PocketPC spelled this way, whatever spelling the variable had.
    EXPECT_NE(log.find(u"static_capability_is_smartphone=SmartPhone\n"), String::npos);
    EXPECT_NE(log.find(u"static_capability_is_smartphone=PocketPC\n"), String::npos);
}

}

namespace {

TEST(ButtonIcons, ShippedPicturesAre16BitBitmaps)
{
    for (auto kind : { os::IconKind::Program, os::IconKind::Generic }) {
        // Each shipped icon picture must load through load_565 as 32 by 32 pixels.
        auto picture = skin::load_565(os::icon_picture(kind));
        EXPECT_EQ(picture.size().width, 32) << text::to_utf8(os::icon_picture(kind));
        EXPECT_EQ(picture.size().height, 32) << text::to_utf8(os::icon_picture(kind));
    }
}

}
