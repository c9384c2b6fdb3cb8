// The choice of language at start-up, the listing and count of language
// files, and the language rows of the Settings menu.
#include "core/Registry.h"
#include "platform/RegistryStore.h"
#include "screens/Languages.h"
#include "tests/screens/LanguageTestFiles.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// The device path of the language folder. Files for it are written under the matching host path.
constexpr char16_t folder[] = u"\\Program Files\\Lang";
// The registry key under which the chosen language is stored as the "Language" value.
constexpr char16_t product_key[] = u"HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark";

// The fixture clears LC_ALL and LC_MESSAGES, which would otherwise win over LANG. Each test
// therefore sets the device language through LANG alone, and "C" gives none.
class Languages : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        set_locale("C");
    }
    void TearDown() override
    {
        unsetenv("LANG");
        DeviceFixture::TearDown();
    }
    static void set_locale(const char* locale) { setenv("LANG", locale, 1); }

    // A language file whose "Name" entry tells which one was loaded.
    void add_language(const std::string& file_name)
    {
        // Each file's Name entry is its own file name, so reading Name from the dictionary tells
        // which file was loaded.
        write_file(host("Program Files/Lang/" + file_name),
            test::utf16_file(u"Name=" + text::from_utf8(file_name) + u"\r\nCancel=x\r\n"));
    }
    // Builds the language list over m_dictionary. Loading a language fills that dictionary.
    screens::Languages languages() { return screens::Languages(m_dictionary, u"Tellmark", folder); }

    screens::Dictionary m_dictionary;
};

// The order of choice at start-up is as follows. First comes the stored name, matched without
// regard to case, and only if it is a bare name with no separator and not "..". Then comes the
// device's language, then english, then the first file in sorted order (so "german" comes before
// "italian"). With no files it returns false and loads nothing.
TEST_F(Languages, StartUpChoice)
{
    struct {
        const char* what;
        std::vector<std::string> files;
        std::optional<std::u16string> stored;
        const char* locale;
        const char* loaded; // nullptr: nothing loads
    } cases[] = {
        { "the device's language, found without regard to case", { "english.lng", "russian.lng" }, {},
            "ru_RU.UTF-8", "russian.lng" },
        { "the stored choice comes first", { "english.lng", "russian.lng" }, u"english", "ru_RU.UTF-8",
            "english.lng" },
        { "a stored name is matched without regard to case", { "english.lng", "Russian.lng" }, u"RUSSIAN", "C",
            "Russian.lng" },
        { "a stored name with a separator names no language", { "english.lng", "russian.lng" },
            u"..\\Lang\\russian", "C", "english.lng" },
        { "a stored name with a slash names no language", { "english.lng", "russian.lng" }, u"Lang/russian",
            "C", "english.lng" },
        { "a stored \"..\" names no language", { "english.lng" }, u"..", "C", "english.lng" },
        { "a stored language without file", { "english.lng", "german.lng" }, u"french", "fr_FR", "english.lng" },
        { "no device language: English", { "german.lng", "english.lng" }, {}, "C", "english.lng" },
        { "no English: the first file listed", { "italian.lng", "german.lng" }, {}, "C", "german.lng" },
        { "the device's language beats English", { "english.lng", "GERMAN.lng" }, {}, "de_AT", "GERMAN.lng" },
        { "no language at all", {}, u"english", "en_US", nullptr },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is rebuilt for each case, so no file from an earlier case is listed.
        std::filesystem::remove_all(host("Program Files/Lang"));
        std::filesystem::create_directories(host("Program Files/Lang"));
        for (auto& file : c.files)
            add_language(file);
        // Removes any value stored by the previous case before this case's value is written.
        platform::RegistryStore::instance().remove_value("HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark", "Language");
        if (c.stored) {
            ASSERT_TRUE(os::reg_write_string(product_key, u"Language", *c.stored));
        }
        set_locale(c.locale);
        // Clears the dictionary, so that Name falls back to "none" unless this case loads a file.
        m_dictionary = {};

        auto list = languages();
        EXPECT_EQ(list.choose_at_startup(), c.loaded != nullptr);
        EXPECT_EQ(m_dictionary.text(u"Name", u"none"), c.loaded ? text::from_utf8(c.loaded) : u"none");

        // The choice is not written back.
        String stored = u"absent";
        // reg_read_string leaves "absent" in place when there is no value. Comparing with the
        // case's stored value proves that choose_at_startup did not write its choice.
        os::reg_read_string(product_key, u"Language", stored);
        EXPECT_EQ(stored, c.stored.value_or(u"absent"));
    }
}

// has_choice becomes true only when the folder itself holds two language files. A folder named
// like one, a file in a subfolder, and other extensions such as .txt or .lng.bak are not counted.
// The extension matches in any letter case ("Russian.LNG").
TEST_F(Languages, OnlyLanguageFilesOfTheFolderItselfAreListed)
{
    add_language("english.lng");
    EXPECT_FALSE(languages().has_choice());

    std::filesystem::create_directories(host("Program Files/Lang/folder.lng"));
    write_file(host("Program Files/Lang/sub/german.lng"), test::utf16_file(u"Name=sub"));
    write_file(host("Program Files/Lang/notes.txt"), "Name=notes");
    write_file(host("Program Files/Lang/english.lng.bak"), "Name=backup");
    EXPECT_FALSE(languages().has_choice());

    add_language("Russian.LNG");
    auto files = languages().list_files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(languages().has_choice());
    // The list is sorted code unit by code unit, and 'R' (0x52) comes before 'e' (0x65). title_of
    // drops the folder and the extension.
    EXPECT_EQ(screens::Languages::title_of(files[0]), u"Russian");
    EXPECT_EQ(screens::Languages::title_of(files[1]), u"english");
}

// fill_menu with the bare "Language" key appends one row per file after the rows already there,
// then a Cancel row. It loads nothing and returns false. Each row's key is "Language#" plus the
// title, its caption is the title and its template is the third argument. english is checked
// because LANG is "C", so english was chosen at start-up.
TEST_F(Languages, MenuRowsListEveryLanguageWithTheCurrentOneChecked)
{
    for (auto name : { "russian.lng", "english.lng", "German.lng" })
        add_language(name);
    auto list = languages();
    ASSERT_TRUE(list.choose_at_startup());

    // This row is given beforehand, so the expected output shows that rows are appended and not
    // replaced.
    screens::MenuElements rows { screens::MenuElement(u"Before") };
    EXPECT_FALSE(list.fill_menu(u"Language", rows, u"Row"));
    std::vector<std::pair<String, bool>> shown;
    for (auto& row : rows)
        shown.emplace_back(row.key + u"|" + row.caption + u"|" + row.template_name, row.checked);
    // Sorted by path code unit by code unit, so the capital comes first.
    EXPECT_EQ(shown, (std::vector<std::pair<String, bool>> {
                         { u"Before||", false },
                         { u"Language#German|German|Row", false },
                         { u"Language#english|english|Row", true },
                         { u"Language#russian|russian|Row", false },
                         { u"Cancel||Row", false },
                     }));
}

// A key "Language#" plus a title loads that file and stores the title in the registry. It returns
// true and adds no rows.
TEST_F(Languages, ChoosingALanguageRowLoadsAndStoresIt)
{
    add_language("english.lng");
    add_language("russian.lng");
    // A folder named like a language file. Choosing "broken" must then fail and change nothing.
    std::filesystem::create_directories(host("Program Files/Lang/broken.lng"));
    auto list = languages();
    ASSERT_TRUE(list.choose_at_startup());
    // Reads the stored language, or "absent" when no value is stored.
    auto stored = [] {
        String value = u"absent";
        os::reg_read_string(product_key, u"Language", value);
        return value;
    };

    screens::MenuElements rows;
    EXPECT_TRUE(list.fill_menu(u"Language#russian", rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(m_dictionary.text(u"Name"), u"russian.lng");
    EXPECT_EQ(stored(), u"russian");

    // Nothing to reload when the language is the one in use, in any letter case.
    EXPECT_FALSE(list.fill_menu(u"Language#russian", rows));
    // A key naming the language in use, in any letter case, returns false and reloads nothing.
    EXPECT_FALSE(list.fill_menu(u"Language#RUSSIAN", rows));

    // Refused names and files that fail to load leave everything as it was.
    for (auto key : { u"Language#missing", u"Language#broken", u"Language#..\\Lang\\english", u"Language#",
             u"Language#../english", u"Languages", u"File" }) {
        SCOPED_TRACE(text::to_utf8(key));
        EXPECT_FALSE(list.fill_menu(key, rows));
        EXPECT_TRUE(rows.empty());
        EXPECT_EQ(m_dictionary.text(u"Name"), u"russian.lng");
        EXPECT_EQ(stored(), u"russian");
    }

    EXPECT_TRUE(list.fill_menu(u"Language#english", rows));
    EXPECT_EQ(m_dictionary.text(u"Name"), u"english.lng");
    EXPECT_EQ(stored(), u"english");
}

}
