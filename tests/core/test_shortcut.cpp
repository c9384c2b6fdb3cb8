// Shortcut files: reading refuses anything that is not exactly the text form,
// and replacing one never leaves the old shortcut half gone.
#include "core/Shortcut.h"
#include "tests/support/TestSupport.h"

#include <filesystem>

using namespace std::string_literals;

namespace {

TEST(ShortcutText, ParsesOnlyTheExactForm)
{
    struct {
        std::string contents;
        std::optional<String> command;
    } cases[] = {
        { "41#\"\\Program Files\\Tellmark\\tellmark\" record", u"\"\\Program Files\\Tellmark\\tellmark\" record" },
        { "19#\\Windows\\camera.exe\r\n", u"\\Windows\\camera.exe" },
        { "0#", u"" },
        { "6#\xd0\x97\xd0\xb0\xd0\xbf\xd0\xb8\xd1\x81\xd1\x8c", u"Запись" }, // length in UTF-16 units
        { "", std::nullopt },
        { "#abc", std::nullopt },
        { "3abc", std::nullopt },
        { "4#abc", std::nullopt },
        { "-3#abc", std::nullopt },
        { " 3#abc", std::nullopt },
        { "99999999999999999999#x", std::nullopt },
        { "2#\xff\xfe", std::nullopt }, // not UTF-8
        { "5000#" + std::string(5000, 'a'), std::nullopt },
    };
    for (auto& c : cases)
        EXPECT_EQ(os::parse_shortcut(c.contents), c.command) << c.contents.substr(0, 40);
    EXPECT_EQ(os::parse_shortcut(os::format_shortcut(u"\"a b\" 'c' Ω")), u"\"a b\" 'c' Ω");
}

class ShortcutFile : public test::DeviceFixture { };

TEST_F(ShortcutFile, ReplacesInPlaceAndKeepsTheOldOneOnFailure)
{
    std::filesystem::create_directories(host("Windows"));
    ASSERT_TRUE(os::write_shortcut(u"\\Windows\\a.lnk", u"\\Windows\\first.exe"));
    ASSERT_TRUE(os::write_shortcut(u"%windows%/a.lnk", u"\\Windows\\second.exe"));
    String command;
    ASSERT_TRUE(os::read_shortcut(u"\\Windows\\a.lnk", command));
    EXPECT_EQ(command, u"\\Windows\\second.exe");
    EXPECT_FALSE(std::filesystem::exists(host("Windows/a.lnk.new")));

    // The new file cannot be written: the old shortcut stays whole.
    std::filesystem::create_directories(host("Windows/a.lnk.new"));
    EXPECT_FALSE(os::write_shortcut(u"\\Windows\\a.lnk", u"\\Windows\\third.exe"));
    ASSERT_TRUE(os::read_shortcut(u"\\Windows\\a.lnk", command));
    EXPECT_EQ(command, u"\\Windows\\second.exe");

    // Missing, oversized and foreign files read as no shortcut.
    command = u"untouched";
    write_file(host("Windows/big.lnk"), "5#abcde" + std::string(os::max_shortcut_bytes, ' '));
    write_file(host("Windows/foreign.lnk"), "L\0\0\0\x01\x14\x02\0"s);
    for (auto path : { u"\\Windows\\none.lnk", u"\\Windows\\big.lnk", u"\\Windows\\foreign.lnk" })
        EXPECT_FALSE(os::read_shortcut(path, command)) << text::to_utf8(path);
    EXPECT_EQ(command, u"untouched");
}

}
