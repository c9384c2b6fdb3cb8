// Pressing a button runs its command as a word list, never through a shell,
// and says why when it cannot.
#include "core/Registry.h"
#include "device/ButtonCommand.h"
#include "device/ButtonPress.h"
#include "device/HardwareKeys.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

TEST(ButtonCommandSplit, ProgramAndParameters)
{
    // The split strips quotes around the program. An unquoted program ends at the first space, and
    // the parameters keep their inner spaces as they are. Leading spaces are skipped, and an
    // unclosed quote makes the rest of the text the program.
    struct {
        const char16_t* command;
        const char16_t* program;
        const char16_t* parameters;
    } cases[] = {
        { u"\"\\Program Files\\Tellmark\\tellmark\" record", u"\\Program Files\\Tellmark\\tellmark", u"record" },
        { u"\\Windows\\camera.exe -still  now", u"\\Windows\\camera.exe", u"-still  now" },
        { u"  \\Windows\\camera.exe", u"\\Windows\\camera.exe", u"" },
        { u"\"\\Windows\\un closed", u"\\Windows\\un closed", u"" },
        { u"", u"", u"" },
    };
    for (auto& c : cases) {
        auto split = device::split_button_command(c.command);
        EXPECT_EQ(split.program, c.program) << text::to_utf8(c.command);
        EXPECT_EQ(split.parameters, c.parameters) << text::to_utf8(c.command);
    }
}

class ButtonPress : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        // The script's file name has a space, and the script writes each argument on its own line.
        // It writes to pressed.tmp and then renames it, so pressed.txt appears only once it is
        // complete.
        test::DeviceFixture::SetUp();
        // A program that writes each of its arguments on a line of its own.
        write_file(host("Windows/echo args.sh"),
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/pressed.tmp\"\n"
            "mv \"$(dirname \"$0\")/pressed.tmp\" \"$(dirname \"$0\")/pressed.txt\"\n");
        ::chmod(host("Windows/echo args.sh").c_str(), 0755);
    }
    // Polls up to 500 times, 10 ms apart, for about five seconds. If the file never appears, the
    // result is whatever read_file returns for it.
    std::string wait_for_output()
    {
        auto path = host("Windows/pressed.txt");
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return read_file(path);
    }
};

TEST_F(ButtonPress, RunsTheCommandWithoutAShell)
{
    auto key = String(device::HardwareKeys::keys_root) + u"\\40C2";
    // If the write below came first, the button key would already exist, and the listing test
    // shows that no factory buttons are then added.
    device::HardwareKeys(false).count(); // the device's own buttons first
    // The command carries ';', $IFS and backticks. The expected output below has each as a literal
    // argument, and the quoted "two words" as one argument.
    ASSERT_TRUE(os::reg_write_string(key, u"",
        u"\"\\Windows\\echo args.sh\" record \"two words\" ;touch$IFS/tmp/x `id`"));
    std::string error;
    ASSERT_TRUE(device::press_button(u"button 2", error)) << error;
    EXPECT_EQ(wait_for_output(), "record\ntwo words\n;touch$IFS/tmp/x\n`id`\n");
}

TEST_F(ButtonPress, RefusesWhatItCannotPress)
{
    // Creates the factory buttons, then points 40C4 at a program that does not exist.
    device::HardwareKeys(false).count();
    ASSERT_TRUE(os::reg_write_string(String(device::HardwareKeys::keys_root) + u"\\40C4", u"", u"\\Windows\\gone.exe"));
    struct {
        const char16_t* name;
        const char* reason;
    } cases[] = {
        { u"Button 9", "no button Button 9" },
        { u"40C3", "button 40C3 starts nothing" },
        { u"40c4", "cannot start \\Windows\\gone.exe" },
    };
    // "40c4" still finds subkey 40C4 in other letter case. 40C3 exists but has no command. "Button
    // 9" names no button.
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(device::press_button(c.name, error));
        EXPECT_EQ(error, c.reason);
    }
}

}
