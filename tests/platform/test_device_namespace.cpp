// The mount table that puts device paths on host folders.
#include "platform/DeviceNamespace.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>

namespace {

// Empty subclass that gives the tests their suite name; add_card, device_root and program_folder
// setup come from test::DeviceFixture.
class DeviceNamespace : public test::DeviceFixture { };

TEST_F(DeviceNamespace, MapsEachRowLongestPrefixFirst)
{
    // The card is added before from_environment is called, because the namespace takes its card
    // list when it is built.
    auto card = add_card("Storage Card");
    auto ns = platform::DeviceNamespace::from_environment();
    auto program = ns.program_folder();
    // Each row checks one rule. Matching ignores case ("\\program files\\TELLMARK" still reaches
    // the program folder) and takes / as well as \\. A mount matches whole components only, so
    // "\\Storage Cards" misses the card "Storage Card". The longer mount "\\Program
    // Files\\Tellmark" wins over the device root. Anything else, even a relative path, lands under
    // the device root.
    struct {
        const char16_t* device;
        std::string host;
    } cases[] = {
        { u"\\Program Files\\Tellmark\\skins\\bin\\default.skin", program + "/skins/bin/default.skin" },
        { u"\\program files\\TELLMARK", program },
        { u"\\Program Files\\Other\\x", device_root() + "/Program Files/Other/x" },
        { u"\\My Documents\\My Audio Notes\\a.mp3", device_root() + "/My Documents/My Audio Notes/a.mp3" },
        { u"/Temp/tellmark.txt", device_root() + "/Temp/tellmark.txt" },
        { u"\\Storage Card\\My Documents\\x.mp3", card + "/My Documents/x.mp3" },
        { u"\\Storage Cards\\x", device_root() + "/Storage Cards/x" },
        { u"\\Windows\\Contacts", device_root() + "/Windows/Contacts" },
        { u"relative\\x", device_root() + "/relative/x" },
        { u"\\", device_root() + "/" },
    };
    // value_or turns a refused path into "(none)", so a refusal shows as an ordinary mismatch; the
    // streamed device path names the failing row.
    for (auto& c : cases)
        EXPECT_EQ(ns.to_host(c.device).value_or("(none)"), c.host) << text::to_utf8(c.device);
}

TEST_F(DeviceNamespace, CardsComeFromTheEnvironmentWithoutDuplicates)
{
    add_card("SD");
    add_card("Storage Card");
    auto ns = platform::DeviceNamespace::from_environment();
    // ASSERT rather than EXPECT, so the indexing below never runs past a shorter list.
    ASSERT_EQ(ns.cards().size(), 2u);
    EXPECT_EQ(ns.cards()[0].name, u"SD");
    EXPECT_EQ(ns.cards()[1].name, u"Storage Card");
    // The same host path twice, then empty entries separated by ':', is read by a freshly built
    // namespace as exactly one card: the duplicate and the empty entries add nothing.
    setenv("TELLMARK_CARDS", (ns.cards()[0].host_path + ":" + ns.cards()[0].host_path + "::").c_str(), 1);
    EXPECT_EQ(platform::DeviceNamespace::from_environment().cards().size(), 1u);
}

// "." and ".." are resolved on the device before a mount is chosen, so a path
// names the folder it leads to and never climbs out of the device on the host.
TEST_F(DeviceNamespace, ResolvesDotsWithinTheDevice)
{
    auto card = add_card("Storage Card");
    auto ns = platform::DeviceNamespace::from_environment();
    auto program = ns.program_folder();
    // The "." and ".." components are applied before a mount is chosen, so "\\Windows\\..\\Storage
    // Card\\y" reaches the card. In "\\My Documents\\..\\..\\etc\\passwd" the first ".." reaches
    // the root and the second has nowhere to go, so the whole path is refused.
    struct {
        const char16_t* device;
        std::string host; // "(none)" when refused
    } cases[] = {
        { u"\\My Documents\\My Audio Notes\\..\\victim.mp3", device_root() + "/My Documents/victim.mp3" },
        { u"\\Storage Card\\..\\x", device_root() + "/x" },
        { u"\\Temp\\.\\a\\\\b", device_root() + "/Temp/a/b" },
        { u"\\Program Files\\Tellmark\\..\\Tellmark\\x", program + "/x" },
        { u"\\Windows\\..\\Storage Card\\y", card + "/y" },
        { u"\\My Documents\\..\\", device_root() + "/" },
        { u"\\..\\x", "(none)" },
        { u"..", "(none)" },
        { u"\\My Documents\\..\\..\\etc\\passwd", "(none)" },
        { u"\\Storage Card\\a\\..\\..\\..\\x", "(none)" },
        { u"/Temp/../../x", "(none)" },
    };
    for (auto& c : cases)
        EXPECT_EQ(ns.to_host(c.device).value_or("(none)"), c.host) << text::to_utf8(c.device);
}

TEST_F(DeviceNamespace, RefusesPathsPastTheLimit)
{
    auto ns = platform::DeviceNamespace::from_environment();
    // A leading backslash plus max_path - 1 letters makes a path of exactly max_path characters,
    // which still maps; one character more is refused.
    String at_limit = u"\\" + String(platform::DeviceNamespace::max_path - 1, u'a');
    EXPECT_TRUE(ns.to_host(at_limit));
    EXPECT_FALSE(ns.to_host(at_limit + u"a"));
}

TEST_F(DeviceNamespace, SpecialFolders)
{
    EXPECT_EQ(platform::DeviceNamespace::special_folder(5), u"\\My Documents");
    EXPECT_EQ(platform::DeviceNamespace::special_folder(36), u"\\Windows");
    EXPECT_EQ(platform::DeviceNamespace::special_folder(38), u"\\Program Files");
    // An id with no known folder gives an empty string rather than failing.
    EXPECT_EQ(platform::DeviceNamespace::special_folder(99), u"");
}

}
