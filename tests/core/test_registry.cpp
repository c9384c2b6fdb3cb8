// Registry access by key path, its types, create-on-read, several processes,
// and a damaged store.
#include "core/Registry.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <filesystem>
#include <sqlite3.h>
#include <fstream>

namespace {

// Key path shared by most tests below. The os:: calls take it as UTF-16, while direct
// RegistryStore calls spell the same path as narrow text.
constexpr char16_t key[] = u"HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark";

// Adds nothing to test::DeviceFixture, so each test here runs with that fixture's set-up and
// tear-down under the name Registry.
class Registry : public test::DeviceFixture { };

TEST_F(Registry, TypedValuesReadOnlyAsTheirOwnType)
{
    // Two types go under one key, and one string is empty, so that a zero-length value can be
    // shown to read back as present.
    ASSERT_TRUE(os::reg_write_dword(key, u"Volume", 524288));
    ASSERT_TRUE(os::reg_write_string(key, u"Path", u"\\Storage Card\\Нотатки"));
    ASSERT_TRUE(os::reg_write_string(key, u"Empty", u""));

    // The out arguments start with values no read would produce, so later checks can tell whether
    // a call wrote to them.
    uint32_t number = 7;
    String text = u"untouched";
    bool flag = false;
    EXPECT_TRUE(os::reg_read_dword(key, u"Volume", number));
    EXPECT_EQ(number, 524288u);
    // A DWORD also reads as a flag, and 524288 comes back as true.
    EXPECT_TRUE(os::reg_read_flag(key, u"Volume", flag));
    EXPECT_TRUE(flag);
    // The path with Cyrillic letters and backslashes must come back unchanged.
    EXPECT_TRUE(os::reg_read_string(key, u"Path", text));
    EXPECT_EQ(text, u"\\Storage Card\\Нотатки");
    // This read replaces the path read into text just before, so its success is seen as a change
    // to an empty string.
    EXPECT_TRUE(os::reg_read_string(key, u"Empty", text));
    EXPECT_EQ(text, u"");

    // The wrong type, a missing value, and a DWORD of the wrong size all fail
    // and leave the out argument alone.
    text = u"untouched";
    // Both values are reset because the successful reads above overwrote them.
    number = 7;
    EXPECT_FALSE(os::reg_read_string(key, u"Volume", text));
    EXPECT_FALSE(os::reg_read_dword(key, u"Path", number));
    EXPECT_FALSE(os::reg_read_dword(key, u"Missing", number));
    // Writes a DWORD record of two bytes straight into the store, past the os:: layer, so
    // reg_read_dword has to check the data size as well as the type.
    platform::RegistryStore::instance().set("HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark", "Odd",
        { platform::RegType::Dword, { 1, 2 } });
    EXPECT_FALSE(os::reg_read_dword(key, u"Odd", number));
    EXPECT_EQ(text, u"untouched");
    EXPECT_EQ(number, 7u);

    // Strings are stored with their terminating zero.
    auto stored = platform::RegistryStore::instance().get("HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark", "Empty");
    // An empty UTF-16 string with its terminator is one 16-bit zero, so two bytes.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data.size(), 2u);
}

TEST_F(Registry, KeyPathsNeedAKnownRootAndOneSeparator)
{
    // Each case pairs an input path with the form registry_key must store, or nullptr where the
    // path must be refused. The cases cover forward slashes and a trailing separator, a root with
    // no key after it, a short root name, no root, and a root name followed by more letters.
    struct {
        const char16_t* path;
        const char* stored; // nullptr: refused
    } cases[] = {
        { u"HKEY_CURRENT_USER\\Software\\Orvane", "HKEY_CURRENT_USER\\Software\\Orvane" },
        { u"HKEY_LOCAL_MACHINE/SOFTWARE/x/", "HKEY_LOCAL_MACHINE\\SOFTWARE\\x" },
        { u"HKEY_CLASSES_ROOT\\.mp3", "HKEY_CLASSES_ROOT\\.mp3" },
        { u"HKEY_USERS\\x", "HKEY_USERS\\x" },
        { u"HKEY_CURRENT_USER", nullptr },
        { u"HKCU\\Software", nullptr },
        { u"Software\\Orvane", nullptr },
        { u"HKEY_CURRENT_USERX\\a", nullptr },
    };
    for (auto& c : cases) {
        auto stored = os::registry_key(c.path);
        // value_or gives a refused path a readable mismatch in the failure message.
        if (c.stored)
            EXPECT_EQ(stored.value_or("(refused)"), c.stored);
        else
            EXPECT_FALSE(stored) << text::to_utf8(c.path);
    }
    // A write to a refused path fails as well.
    EXPECT_FALSE(os::reg_write_dword(u"HKCU\\Software", u"x", 1));
    // No store file may exist afterwards, so the path is checked before the database is opened or
    // created.
    EXPECT_FALSE(std::filesystem::exists(host("registry.db"))) << "a refused path must not touch the store";
}

TEST_F(Registry, CreateOnReadIsSeenByAnotherProcess)
{
    uint32_t number = 0;
    // The read fails because the value is missing. The test expects it to create Fresh\\Deeper all
    // the same, and a separate tool process must see that key.
    EXPECT_FALSE(os::reg_read_dword(u"HKEY_CURRENT_USER\\Software\\Orvane\\Fresh\\Deeper", u"x", number));
    auto listed = test::run_tool("tellmark-reg", { "list", "HKEY_CURRENT_USER\\Software\\Orvane\\Fresh" });
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    // list prints each subkey on its own line with a trailing backslash.
    EXPECT_EQ(listed.out, "Deeper\\\n");

    // The other way round: a value the tool writes is read here.
    auto set = test::run_tool("tellmark-reg", { "set", "HKEY_CURRENT_USER\\Software\\Orvane", "Log", "dword", "1" });
    EXPECT_EQ(set.exit_code, 0) << set.err;
    EXPECT_TRUE(os::reg_read_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", number));
    EXPECT_EQ(number, 1u);
    // Writing 0 here and reading it through the tool shows that DWORDs are printed in decimal.
    os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 0);
    auto got = test::run_tool("tellmark-reg", { "get", "HKEY_CURRENT_USER\\Software\\Orvane", "Log" });
    EXPECT_EQ(got.exit_code, 0);
    EXPECT_EQ(got.out, "0\n");
}

TEST_F(Registry, ToolExitCodesAndMessages)
{
    // Each case gives the arguments, the exit code, the exact standard output, and a text that
    // standard error must contain. Exit code 1 marks a missing key or value, and 2 marks bad
    // usage.
    struct {
        std::vector<std::string> args;
        int exit_code;
        const char* out;
        const char* err_contains;
    } cases[] = {
        { { "set", "HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark", "Name", "string", "Ünïcode" }, 0, "", "" },
        { { "get", "HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark", "Name" }, 0, "Ünïcode\n", "" },
        { { "set", "HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark", "Boost", "dword", "0x10" }, 0, "", "" },
        { { "list", "HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark" }, 0, "Boost\tdword\t16\nName\tstring\tÜnïcode\n", "" },
        { { "get", "HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark", "Absent" }, 1, "", "no value 'Absent'" },
        { { "list", "HKEY_CURRENT_USER\\Nowhere" }, 1, "", "no key" },
        { { "delete", "HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark", "Boost" }, 0, "", "" },
        { { "delete", "HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark", "Boost" }, 1, "", "no value 'Boost'" },
        { { "delete", "HKEY_CURRENT_USER\\Software\\Orvane" }, 0, "", "" },
        { { "list", "HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark" }, 1, "", "no key" },
        { { "set", "HKEY_CURRENT_USER\\x", "v", "dword", "twelve" }, 2, "", "not a 32-bit number" },
        { { "set", "HKEY_CURRENT_USER\\x", "v", "qword", "1" }, 2, "", "unknown type" },
        { { "get", "HKLM\\x", "v" }, 2, "", "unknown root" },
        { { "frobnicate", "HKEY_CURRENT_USER\\x" }, 2, "", "unknown command" },
        { {}, 2, "", "no command" },
    };
    // Cases run in order and depend on each other. The deletes only find what the earlier sets
    // wrote, and deleting ...\\Orvane removes its Tellmark subkey too. The list case expects
    // "0x10" to have been stored as 16, with values sorted by name and separated by tabs.
    for (auto& c : cases) {
        auto result = test::run_tool("tellmark-reg", c.args);
        std::string line;
        // Joins the arguments so a failure shows which command it came from.
        for (auto& a : c.args)
            line += a + " ";
        EXPECT_EQ(result.exit_code, c.exit_code) << line << result.err;
        EXPECT_EQ(result.out, c.out) << line;
        // An empty err_contains always passes, because find("") returns 0.
        EXPECT_NE(result.err.find(c.err_contains), std::string::npos) << line << ": " << result.err;
    }
}

// Deleting a key takes its whole subtree, whatever letters its name holds,
// and nothing that only starts with the same text.
TEST_F(Registry, DeletingAKeyTakesItsSubtreeOnly)
{
    const std::string software = "HKEY_CURRENT_USER\\Software\\";
    // The names mix ASCII, Cyrillic and accented letters with '%' and '_', which SQL LIKE treats
    // as wildcards.
    for (std::string name : { "Plain", "Ключ", "Zürich_%" }) {
        // Failures are tagged with the name being tried.
        SCOPED_TRACE(name);
        // Creates the key and two nested levels under it, each holding a value.
        for (auto* below : { "", "\\Под", "\\Под\\Deeper" })
            ASSERT_EQ(test::run_tool("tellmark-reg", { "set", software + name + below, "v", "dword", "1" }).exit_code, 0);
        // The sibling is the same name plus "s", such as ...\\Plains, which begins with the text
        // of ...\\Plain but is not below it.
        ASSERT_EQ(test::run_tool("tellmark-reg", { "set", software + name + "s", "v", "dword", "2" }).exit_code, 0);

        // Deleting the key must make the key and both levels under it unlistable, with exit code
        // 1.
        auto deleted = test::run_tool("tellmark-reg", { "delete", software + name });
        EXPECT_EQ(deleted.exit_code, 0) << deleted.err;
        for (auto* below : { "", "\\Под", "\\Под\\Deeper" })
            EXPECT_EQ(test::run_tool("tellmark-reg", { "list", software + name + below }).exit_code, 1) << below;
        // The sibling keeps its value 2.
        auto sibling = test::run_tool("tellmark-reg", { "get", software + name + "s", "v" });
        EXPECT_EQ(sibling.out, "2\n");
        // Nothing is left, so a second delete fails.
        EXPECT_EQ(test::run_tool("tellmark-reg", { "delete", software + name }).exit_code, 1);
    }
}

// A write whose statement fails half-way leaves no transaction open behind
// it: later writes of this process and of others go through at once.
TEST_F(Registry, FailedWriteRollsBack)
{
    // This first write makes sure registry.db and its keys table exist before the test opens the
    // file directly.
    ASSERT_TRUE(os::reg_write_dword(key, u"Before", 1));
    // Stands in for any statement failing inside the transaction.
    sqlite3* db = nullptr;
    // Opens the store file through the SQLite C API as a separate connection.
    ASSERT_EQ(sqlite3_open(host("registry.db").c_str(), &db), SQLITE_OK);
    // The trigger makes any insert into keys abort when the path contains "Refused", so writes
    // under a new key of that name fail after they have begun.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON keys WHEN NEW.path LIKE '%Refused%'"
                               " BEGIN SELECT RAISE(ABORT, 'refused'); END", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the writes below so that this connection holds no lock.
    sqlite3_close(db);

    // Both paths need a new key row that matches the trigger, so both writes fail.
    EXPECT_FALSE(os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Refused", u"x", 1));
    EXPECT_FALSE(os::reg_write_string(u"HKEY_CURRENT_USER\\Software\\Refused\\Deeper", u"x", u"y"));
    // A later write in this same process still succeeds.
    EXPECT_TRUE(os::reg_write_dword(key, u"After", 2));
    auto start = std::chrono::steady_clock::now();
    auto other = test::run_tool("tellmark-reg", { "set", "HKEY_CURRENT_USER\\Software\\Orvane", "Other", "dword", "3" });
    EXPECT_EQ(other.exit_code, 0) << other.err;
    // The tool's write must finish within five seconds. A lock still held by this process would
    // make it wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the other process waited for a lock";
    uint32_t number = 0;
    EXPECT_TRUE(os::reg_read_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Other", number));
    EXPECT_EQ(number, 3u);
    // The refused key must not exist, so nothing from the aborted writes remains.
    EXPECT_FALSE(platform::RegistryStore::instance().key_exists("HKEY_CURRENT_USER\\Software\\Refused"));
}

TEST_F(Registry, DamagedStoreFailsLoudlyWithoutLosingTheFile)
{
    // Overwrites the store with 4096 copies of one byte, which is not a valid database.
    std::ofstream(host("registry.db"), std::ios::binary) << std::string(4096, '\x5a');
    auto result = test::run_tool("tellmark-reg", { "set", "HKEY_CURRENT_USER\\Software\\Orvane", "Log", "dword", "1" });
    // The tool fails with exit code 1 and names the registry in its error.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("registry"), std::string::npos) << result.err;
    // The file must be byte for byte what was written, so the tool neither replaced nor recreated
    // it.
    EXPECT_EQ(read_file(host("registry.db")), std::string(4096, '\x5a')) << "the damaged file is left for the user to inspect";

    uint32_t number = 3;
    // A read in this process fails too and leaves the out argument at 3.
    EXPECT_FALSE(os::reg_read_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", number));
    EXPECT_EQ(number, 3u);
}

}
