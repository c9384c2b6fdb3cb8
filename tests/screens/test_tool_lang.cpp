// tellmark-lang: the dump's order and escapes, the translator's check, the
// encoding of sources, and its exit codes.
#include "tests/screens/LanguageTestFiles.h"
#include "tests/support/TestSupport.h"

#include <fstream>

namespace {

class ToolLang : public ::testing::Test {
protected:
    // Writes the bytes as given, with no encoding or line-end change, into this test's own
    // temporary directory, and returns the path to hand to the tool. The same name used twice in
    // one test overwrites the earlier file.
    std::string file(const std::string& name, const std::string& bytes)
    {
        auto path = m_dir.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static test::CommandResult run(const std::vector<std::string>& arguments)
    {
        return test::run_tool("tellmark-lang", arguments);
    }

    test::TempDir m_dir;
};

TEST_F(ToolLang, DumpSortsByCodeUnitAndEscapesWhatWouldBreakALine)
{
    // The lines hold a raw tab, a backslash with controls 01 and 1B, a full-width letter, a
    // character outside the basic plane (stored as a surrogate pair), a lone low surrogate and a
    // Cyrillic key. The expected output below shows each of them escaped or converted to UTF-8.
    auto path = file("x.lng",
        test::utf16_file(u"b=tab\there\r\n"
                         u"a=back\\slash \x01 \x1b\r\n"
                         u"\uFF21=full width\r\n"
                         u"\U0001F600=face\r\n"
                         u"c=lone \xDC00 half\r\n"
                         u"B=Б\r\n"));
    auto result = run({ "dump", path });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Code unit order puts upper case first and the surrogate pair before U+FF21.
    EXPECT_EQ(result.out,
        "B\tБ\n"
        "a\tback\\\\slash \\u0001 \\u001B\n"
        "b\ttab\\there\n"
        "c\tlone \\uDC00 half\n"
        "\xF0\x9F\x98\x80\tface\n"
        "\xEF\xBC\xA1\tfull width\n");
}

TEST_F(ToolLang, CheckReportsBrokenLinesAndDuplicates)
{
    auto clean = file("clean.lng", test::utf16_file(u"a=1\r\nb=\r\n"));
    auto result = run({ "check", clean });
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_NE(result.out.find("2 keys, 0 problems"), std::string::npos) << result.out;

    // The single byte appended after the UTF-16 text makes the byte count odd. That is one of the
    // four problems, alongside the line without "=", the line starting with "=" and the second
    // "a".
    auto broken = file("broken.lng", test::utf16_file(u"a=1\r\nlonely\r\n=x\r\na=2\r\n") + "z");
    result = run({ "check", broken });
    EXPECT_EQ(result.exit_code, 1);
    for (auto expected : { ":2: key 'lonely' has neither", ":3: line starts with \"=\"",
             ":4: duplicate key 'a' (first on line 1)", "odd number of bytes", "2 keys, 4 problems" })
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;

    auto eight_bit = file("eight.lng", "a=caf\xc3\xa9\r\n");
    result = run({ "check", eight_bit });
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find(":1: byte above 7F hex"), std::string::npos) << result.out;
}

TEST_F(ToolLang, CheckAgainstAReferenceFindsMissingAndUnknownKeysAndLostMacros)
{
    auto reference = file("english.lng", test::utf16_file(u"Cancel=Cancel\r\nConfirm=Delete %count% notes?\r\nOk=OK\r\n"));
    auto good = file("good.lng", test::utf16_file(u"Ok=ОК\r\nConfirm=Удалить (%count%)?\r\nCancel=Отмена\r\n"));
    auto result = run({ "check", good, "--against", reference });
    EXPECT_EQ(result.exit_code, 0) << result.out;

    // The misspelled "Cancle" gives two of the three problems: 'Cancel' is missing and 'Cancle' is
    // unknown. The third is Confirm's text dropping %count%.
    auto bad = file("bad.lng", test::utf16_file(u"Confirm=Удалить?\r\nCancle=Отмена\r\nOk=ОК\r\n"));
    result = run({ "check", bad, "--against", reference });
    EXPECT_EQ(result.exit_code, 1);
    for (auto expected : { "missing key 'Cancel' (line 1 of", ":1: text of 'Confirm' lacks %count%",
             ":2: key 'Cancle' is not in", "3 keys, 3 problems" })
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
}

// The build lists the keys the skin and the program's code use, and checks
// every language against those lists.
TEST_F(ToolLang, CheckNeedsEveryListedKeyWithAText)
{
    // The key list mixes CRLF and LF ends, holds a blank line and has a Cyrillic key. The
    // "neither" case expecting exactly three problems (Ok, Запись, Cancel) shows the blank line
    // names no key.
    auto skin_keys = file("skin.keys", "Ok\r\n\nЗапись\n");
    auto code_keys = file("code.keys", "Cancel\n");
    struct {
        const char* name;
        std::u16string contents;
        std::vector<std::string> expected; // empty: no problem
    } cases[] = {
        { "all.lng", u"Ok=OK\r\nЗапись=Recording\r\nCancel=Cancel\r\n", {} },
        { "lacking.lng", u"Ok=OK\r\nCancel=Cancel\r\n", { "lacks key 'Запись', which " + skin_keys + " needs" } },
        { "empty.lng", u"Ok=OK\r\nЗапись=Recording\r\nCancel=\r\n",
            { ":3: empty text for 'Cancel', which " + code_keys + " needs" } },
        { "neither.lng", u"Other=x\r\n", { "lacks key 'Ok'", "lacks key 'Cancel'", "1 keys, 3 problems" } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = file(c.name, test::utf16_file(c.contents));
        // Unlike --against, --needs may be given more than once, and each problem names the list
        // file that needs the key.
        auto result = run({ "check", path, "--needs", skin_keys, "--needs", code_keys });
        EXPECT_EQ(result.exit_code, c.expected.empty() ? 0 : 1) << result.out;
        for (auto& expected : c.expected)
            EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
    }
    // Together with a reference, both checks run.
    auto reference = file("reference.lng", test::utf16_file(u"Ok=OK\r\nMore=more\r\n"));
    // Ok satisfies the reference but not "More", and code.keys still needs Cancel. Both problems
    // appear in one run.
    auto result = run({ "check", file("x.lng", test::utf16_file(u"Ok=ОК\r\n")), "--needs", code_keys,
        "--against", reference });
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("missing key 'More'"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("lacks key 'Cancel'"), std::string::npos) << result.out;
}

TEST_F(ToolLang, KeysListWhatTheCodeLooksUpAndTheShippedLanguagesHoldThem)
{
    auto keys = run({ "keys" });
    ASSERT_EQ(keys.exit_code, 0) << keys.err;
    // Prefixing the output with a newline lets the first key match too. The trailing newline in
    // each pattern means the last key must also end with a newline.
    for (auto key : { "\nHelp_link\n", "\nConfirm_deleting\n", "\nCancel\n" })
        EXPECT_NE(("\n" + keys.out).find(key), std::string::npos) << key;
    auto listed = file("code.keys", keys.out);
    for (auto name : { "english.lng", "russian.lng" }) {
        auto result = run({ "check", test::bin_dir() + "/" + name, "--needs", listed });
        EXPECT_EQ(result.exit_code, 0) << result.out;
    }
    // A file holding only Cancel must be reported as lacking Help_link from the listed keys.
    auto result = run({ "check", file("short.lng", test::utf16_file(u"Cancel=x\r\n")), "--needs", listed });
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("lacks key 'Help_link'"), std::string::npos) << result.out;
}

TEST_F(ToolLang, EncodeWritesUtf16WithByteOrderMarkAndCrLf)
{
    // The UTF-8 source mixes LF and CRLF ends, and the encoded file must have CRLF on every line.
    auto source = file("source.txt", "a=б\nc=d\r\n");
    auto output = m_dir.path() + "/out.lng";
    auto result = run({ "encode", source, output });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::ifstream in(output, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, test::utf16_file(u"a=б\r\nc=d\r\n"));

    auto invalid = file("invalid.txt", "a=\xc3\n");
    // The source is invalid UTF-8 and encoding it must fail with exit code 1.
    EXPECT_EQ(run({ "encode", invalid, output }).exit_code, 1);
}

TEST_F(ToolLang, ExitCodes)
{
    auto clean = file("clean.lng", test::utf16_file(u"a=1"));
    struct {
        std::vector<std::string> arguments;
        int exit_code;
    } cases[] = {
        { {}, 2 },
        { { "list", clean }, 2 },
        { { "dump" }, 2 },
        { { "dump", clean, clean }, 2 },
        { { "check", clean, "--with", clean }, 2 },
        { { "check", clean, "--against" }, 2 },
        { { "encode", clean }, 2 },
        { { "dump", m_dir.path() + "/absent.lng" }, 1 },
        { { "check", m_dir.path() + "/absent.lng" }, 1 },
        { { "check", clean, "--against", m_dir.path() + "/absent.lng" }, 1 },
        { { "check", clean, "--needs" }, 2 },
        { { "check", clean, "--against", clean, "--against", clean }, 2 },
        { { "check", clean, "--needs", m_dir.path() + "/absent.txt" }, 1 },
        { { "keys", clean }, 2 },
        { { "dump", clean }, 0 },
    };
    for (auto& c : cases) {
        auto result = run(c.arguments);
        EXPECT_EQ(result.exit_code, c.exit_code) << ::testing::PrintToString(c.arguments) << result.err;
    }
}

}
