// The language files and the keypad letter map that ship beside the program:
// every key the program uses, in both languages, and their dump.
#include "screens/Dictionary.h"
#include "screens/LanguageKeys.h"
#include "screens/Languages.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

namespace keys = screens::language_keys;

// Reads the file's bytes unchanged. A file that cannot be opened gives an empty string rather than
// failing, so the size check at the call site is what catches a missing language file.
std::string read_host_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The keys the shipped skins' texts name, as the build lists them.
std::set<String> skin_keys()
{
    std::set<String> keys;
    // Only files ending in ".skin" under the build's skins/bin directory are asked for their keys.
    // Each output line of the skin tool is one key in UTF-8, and the set merges keys that several
    // skins share.
    for (auto& entry : std::filesystem::directory_iterator(test::bin_dir() + "/skins/bin")) {
        if (entry.path().extension() != ".skin")
            continue;
        auto listed = test::run_tool("tellmark-skin", { "keys", entry.path().string() });
        EXPECT_EQ(listed.exit_code, 0) << listed.err;
        std::istringstream lines(listed.out);
        std::string line;
        while (std::getline(lines, line))
            keys.insert(text::from_utf8(line));
    }
    return keys;
}

// Every key the program uses: its code's and its skins'.
std::set<String> used_keys()
{
    // The union of the code's key list and every shipped skin's keys. Both the translation check
    // and the dump's expected entry count measure against it.
    std::set<String> used(std::begin(keys::all), std::end(keys::all));
    auto skins = skin_keys();
    used.insert(skins.begin(), skins.end());
    return used;
}

screens::Dictionary shipped(const char16_t* name)
{
    screens::Dictionary dictionary;
    // The file is loaded through the program's own %app_path% form of the path. A failed load is
    // only an expectation here, so an empty dictionary comes back and the key lookups below then
    // fail by key.
    EXPECT_TRUE(dictionary.load(String(u"%app_path%\\") + name)) << text::to_utf8(name);
    return dictionary;
}

TEST(ShippedLanguages, EveryKeyOfTheProgramIsTranslated)
{
    // Built from the code's list alone so that a key listed twice shows up as a smaller set. The
    // variable is then reused for the full set of used keys.
    std::set<String> listed(std::begin(keys::all), std::end(keys::all));
    ASSERT_EQ(listed.size(), std::size(keys::all)) << "a key is listed twice";
    listed = used_keys();
    // Guards against the skin listing quietly returning nothing. Without it, the loop would check
    // only the code's keys and still pass.
    ASSERT_TRUE(listed.contains(u"skin_Keypad_2")) << "the default skin's keys are not listed";
    for (auto name : { u"english.lng", u"russian.lng" }) {
        SCOPED_TRACE(text::to_utf8(name));
        auto bytes = read_host_file(test::bin_dir() + "/" + text::to_utf8(name));
        ASSERT_GE(bytes.size(), 2u);
        // Each language file must start with the little-endian UTF-16 byte order mark.
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        auto dictionary = shipped(name);
        for (auto& key : listed) {
            auto found = dictionary.find(key);
            ASSERT_NE(found, nullptr) << text::to_utf8(key);
            EXPECT_FALSE(found->empty()) << text::to_utf8(key);
        }
        // A key the program does not use is a misspelling of one it does.
        for (auto& [key, text] : dictionary.entries())
            EXPECT_TRUE(listed.contains(key)) << "unused key " << text::to_utf8(key);
        // The delete confirmation must keep the %count% macro in both languages.
        EXPECT_NE(dictionary.text(keys::Confirm_deleting).find(u"%count%"), String::npos);
    }
    // Ties each file to its language: the same key must give the Russian text in one file and the
    // English text in the other.
    EXPECT_EQ(shipped(u"russian.lng").text(keys::Cancel), u"Отмена");
    EXPECT_EQ(shipped(u"english.lng").text(keys::Cancel), u"Cancel");
}

TEST(ShippedLanguages, BothLanguagesAreOffered)
{
    screens::Dictionary dictionary;
    // Built over an empty dictionary. The offered languages appear as rows keyed "Language#"
    // followed by the file's name without extension.
    screens::Languages languages(dictionary);
    EXPECT_TRUE(languages.has_choice());
    screens::MenuElements rows;
    languages.fill_menu(u"Language", rows);
    std::set<String> keys;
    for (auto& row : rows)
        keys.insert(row.key);
    EXPECT_TRUE(keys.contains(u"Language#english"));
    EXPECT_TRUE(keys.contains(u"Language#russian"));
}

TEST(ShippedLanguages, KeypadMapHoldsEachLowerCaseLetterOnceBesideItsDigit)
{
    // The keypad map is read as a dictionary keyed by digit. Each digit's text is the digit itself
    // followed by its letters.
    auto map = shipped(u"keyboard.txt");
    String english = u"abcdefghijklmnopqrstuvwxyz";
    String russian = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    std::multiset<char16_t> letters;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        auto found = map.find(String(1, digit));
        ASSERT_NE(found, nullptr) << static_cast<char>(digit);
        EXPECT_EQ(found->front(), digit);
        for (auto c : found->substr(1)) {
            // Every character after the digit must be one of the 26 English or 33 Russian
            // lower-case letters.
            EXPECT_NE((english + russian).find(c), String::npos) << "not a lower-case letter: " << int(c);
            letters.insert(c);
        }
    }
    // Each of those 59 letters must sit under exactly one digit, so none is left out and none is
    // repeated.
    for (auto c : english + russian)
        EXPECT_EQ(letters.count(c), 1u) << int(c);
    // Keys the map lacks match only themselves.
    EXPECT_EQ(map.text(u"#"), u"#");
}

TEST(ShippedLanguages, DumpListsEveryEntrySortedByKey)
{
    for (auto name : { "english.lng", "russian.lng" }) {
        SCOPED_TRACE(name);
        // Each dump line is a key and its text split by a tab.
        auto dump = test::run_tool("tellmark-lang", { "dump", test::bin_dir() + "/" + name });
        ASSERT_EQ(dump.exit_code, 0) << dump.err;
        std::istringstream lines(dump.out);
        std::string line;
        std::vector<String> dumped;
        while (std::getline(lines, line)) {
            auto tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << line;
            // Carriage returns and the control characters 01 and 1B must appear only escaped.
            EXPECT_EQ(line.find_first_of("\r\x01\x1b"), std::string::npos) << line;
            dumped.push_back(text::from_utf8(line.substr(0, tab)));
            if (dumped.back() == keys::Cancel) {
                EXPECT_EQ(line.substr(tab + 1), std::string(name) == "english.lng" ? "Cancel" : "Отмена");
            }
        }
        // The count matches only if the file holds every used key and nothing else.
        EXPECT_EQ(dumped.size(), used_keys().size());
        // The dump's keys must be sorted by code unit.
        EXPECT_TRUE(std::is_sorted(dumped.begin(), dumped.end()));
    }
}

}
