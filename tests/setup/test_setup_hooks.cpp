// The installer hooks' steps: the localised shortcut name in both directions
// and its refusals, stopping the call notification, and giving back only the
// buttons that start the installed program.
#include "core/Path.h"
#include "core/Registry.h"
#include "core/Shortcut.h"
#include "device/HardwareKeys.h"
#include "platform/ShellFunctions.h"
#include "setup/ButtonRelease.h"
#include "setup/CallNotificationStop.h"
#include "setup/ShortcutRenamer.h"
#include "tests/core/LogFile.h"
#include "tests/screens/LanguageTestFiles.h"
#include "tests/support/TestSupport.h"

#include <filesystem>

namespace {

using setup::ShortcutDirection;

// Each test runs with the setup log switched on, and log() reads back the device's
// Temp/test_setup.txt. Logging is turned on after the device fixture is set up and turned off
// before it is torn down, so the log is only active while the test's device exists.
class SetupHooks : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        test::DeviceFixture::SetUp();
        test::enable_log();
    }
    void TearDown() override
    {
        test::disable_log();
        test::DeviceFixture::TearDown();
    }
    // Each call reads the whole log file again, so lines written by earlier calls in the same test
    // are still present; the checks therefore use find rather than comparing the whole text.
    String log() { return test::read_log_file(host("Temp/test_setup.txt")); }
    bool exists(const std::string& relative) { return std::filesystem::exists(host(relative)); }
};

TEST_F(SetupHooks, ShortcutNameFollowsTheEdition)
{
    const std::string programs = "Windows/Start Menu/Programs/";
    // Each case writes the packaged shortcut, optionally writes a UTF-16 chinese.lng into the
    // install folder, and then names the file the shortcut should end up as and a line the log
    // must contain. Rules shown by the rows: the value of PORTAL must equal ZARURA exactly, so
    // lowercase zarura is rejected. A missing PORTAL entry is logged as the key name itself.
    // Backslashes in the program name become spaces, so the shortcut stays in its folder. A name
    // that is only spaces and dots makes the move fail, and the original shortcut stays.
    struct {
        const char* what;
        const char16_t* language; // nullptr: no chinese.lng
        bool smartphone;
        const char* renamed;      // nullptr: the shortcut stays "Tellmark.lnk"
        const char16_t* log_line;
    } cases[] = {
        { "no language file", nullptr, false, nullptr, u"chinese.lng not found\n" },
        { "localised edition", u"PORTAL=ZARURA\r\nskin_ProgramName=Диктофон\r\n", false, "Диктофон.lnk",
            u"PORTAL is {ZARURA}\nisrc={\\Windows\\Start Menu\\Programs\\Tellmark.lnk} "
            u"idst={\\Windows\\Start Menu\\Programs\\Диктофон.lnk}\n" },
        { "smartphone start menu", u"PORTAL=ZARURA\r\nskin_ProgramName=Запись\r\n", true, "Запись.lnk",
            u"isrc={\\Windows\\Start Menu\\Tellmark.lnk} idst={\\Windows\\Start Menu\\Запись.lnk}\n" },
        { "another edition", u"PORTAL=zarura\r\nskin_ProgramName=X\r\n", false, nullptr, u"PORTAL is {zarura}\n" },
        { "no PORTAL entry", u"skin_ProgramName=X\r\n", false, nullptr, u"PORTAL is {PORTAL}\n" },
        { "a name that climbs out", u"PORTAL=ZARURA\r\nskin_ProgramName=..\\..\\..\\evil\r\n", false, ".. .. .. evil.lnk",
            u"idst={\\Windows\\Start Menu\\Programs\\.. .. .. evil.lnk}\n" },
        { "a name that is no name", u"PORTAL=ZARURA\r\nskin_ProgramName= .. \r\n", false, nullptr,
            u"Move failed from {\\Windows\\Start Menu\\Programs\\Tellmark.lnk} to {\\Windows\\Start Menu\\Programs\\ .. .lnk}\n" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty Windows tree and a fresh Install folder, so a shortcut
        // left by an earlier case cannot satisfy this one.
        std::filesystem::remove_all(host("Windows"));
        std::filesystem::remove_all(host("Install"));
        std::filesystem::create_directories(host("Install"));
        // A smartphone keeps its shortcut one level higher, directly in Start Menu, and the
        // expected log line for that case shows those paths.
        auto folder = c.smartphone ? std::string("Windows/Start Menu/") : programs;
        write_file(host(folder + "Tellmark.lnk"), os::format_shortcut(u"\"\\Install\\tellmark\""));
        if (c.language)
            write_file(host("Install/chinese.lng"), test::utf16_file(c.language));

        setup::rename_shortcut(u"\\Install", ShortcutDirection::Install, c.smartphone);
        // Tellmark.lnk must be gone exactly when a renamed file is expected, and must still be
        // there in every refusal case.
        EXPECT_EQ(exists(folder + "Tellmark.lnk"), c.renamed == nullptr);
        if (c.renamed) {
            EXPECT_TRUE(exists(folder + c.renamed));
        }
        // On failure the whole log is printed as UTF-8 so the mismatched line can be seen.
        EXPECT_NE(log().find(c.log_line), String::npos) << text::to_utf8(log());

        // Removal gives the packaged name back.
        setup::rename_shortcut(u"\\Install", ShortcutDirection::Remove, c.smartphone);
        // After Remove the folder holds exactly one entry, Tellmark.lnk. This shows that the
        // localised shortcut was moved back, not copied, and that nothing else was left behind.
        EXPECT_TRUE(exists(folder + "Tellmark.lnk"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host(folder)), {}), 1);
    }

    // A null install folder is refused with a log line only; the shortcut left by the last case is
    // not touched.
    setup::rename_shortcut(nullptr, ShortcutDirection::Install, false);
    EXPECT_NE(log().find(u"Dir is NULL\n"), String::npos);
}

// The first language file starts with a UTF-16 little-endian byte-order mark and one odd byte, and
// is then grown to 64 << 20 = 67108864 bytes. It is logged as not found. The second file holds
// 1001 bytes after the mark, an odd count, and it must leave the shortcut where it is.
TEST_F(SetupHooks, HugeOrBrokenLanguageFileIsLoggedOnly)
{
    std::filesystem::create_directories(host("Install"));
    write_file(host("Windows/Start Menu/Programs/Tellmark.lnk"), "1#x");
    write_file(host("Install/chinese.lng"), "\xFF\xFE\x50");
    std::filesystem::resize_file(host("Install/chinese.lng"), 64 << 20);
    setup::rename_shortcut(u"\\Install", ShortcutDirection::Install, false);
    EXPECT_NE(log().find(u"chinese.lng not found\n"), String::npos);

    write_file(host("Install/chinese.lng"), "\xFF\xFE" + std::string(1001, '\x01'));
    setup::rename_shortcut(u"\\Install", ShortcutDirection::Install, false);
    EXPECT_TRUE(exists("Windows/Start Menu/Programs/Tellmark.lnk"));
}

// Shared between fake_stop and the test: the value fake_stop returns, and the name it was last
// called with.
uint32_t fake_stop_result = 0;
std::u16string fake_stopped;

uint32_t fake_stop(const char16_t* name)
{
    fake_stopped = name;
    return fake_stop_result;
}

// The first call runs with no shell function provided, so only the name line is logged and "fun
// good" never appears. The second call runs with fake_stop provided: it must pass the notification
// name and log the returned 0x80070002 in decimal as 2147942402.
TEST_F(SetupHooks, CallNotificationIsStoppedWhenTheShellCan)
{
    platform::provide_shell_function("RegistryStopNotification", nullptr);
    setup::stop_call_notification();
    EXPECT_NE(log().find(u"stop_app_notification Tellmark.Call\n"), String::npos);
    EXPECT_EQ(log().find(u"fun good"), String::npos);

    fake_stop_result = 0x80070002;
    platform::provide_shell_function("RegistryStopNotification", reinterpret_cast<void*>(&fake_stop));
    setup::stop_call_notification();
    // The provided function is process-wide state that points at this file's globals, so it is
    // removed again as soon as the call returns.
    platform::provide_shell_function("RegistryStopNotification", nullptr);
    EXPECT_EQ(fake_stopped, u"Tellmark.Call");
    EXPECT_NE(log().find(u"stop_app_notification fun good\nstop_app_notification result=2147942402\n"), String::npos);
}

TEST_F(SetupHooks, OnlyButtonsStartingTheInstalledProgramAreGivenBack)
{
    device::HardwareKeys keys(false);
    const String root(device::HardwareKeys::keys_root);
    struct {
        const char16_t* subkey;
        const char16_t* command;
        bool ours;
    } buttons[] = {
        { u"40C1", u"\"\\Install\\tellmark\" record", true },
        { u"40C2", u"\"\\Windows\\Tellmark Viewer.exe\" open", false },
        { u"40C3", u"\\Install2\\Tellmark.exe", false },
        { u"40C4", u"'\\INSTALL/tellmark' record", true },
    };
    keys.count(); // the device's factory buttons with their own commands
    std::vector<String> originals;
    for (auto& b : buttons) {
        auto list = keys.list();
        // Keys are matched by their full registry path, root plus subkey; the ASSERT stops the
        // test if the device has no such button.
        auto key = std::find_if(list.begin(), list.end(), [&](auto& k) { return k.key_path == root + u"\\" + b.subkey; });
        ASSERT_NE(key, list.end());
        // The factory command is kept for each button so the check below can tell that release put
        // it back.
        originals.push_back(key->command);
        ASSERT_TRUE(keys.assign(*key, b.command));
    }
    setup::release_program_buttons(u"\\Install\\", false);
    for (size_t i = 0; i < std::size(buttons); ++i) {
        String command;
        os::reg_read_string(root + u"\\" + buttons[i].subkey, u"", command);
        // Buttons that are ours must be back at their factory command; all other buttons keep the
        // command assigned above.
        EXPECT_EQ(command, buttons[i].ours ? originals[i] : String(buttons[i].command)) << i;
    }

    // Without a folder nothing is released.
    for (auto folder : { static_cast<const char16_t*>(nullptr), u"" }) {
        setup::release_program_buttons(folder, false);
        String command;
        os::reg_read_string(root + u"\\40C2", u"", command);
        EXPECT_EQ(command, u"\"\\Windows\\Tellmark Viewer.exe\" open");
    }
}

}
