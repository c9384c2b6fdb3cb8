// The system language name table and the device's language from the host locale.
#include "screens/LanguageNames.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace {

namespace names = screens::language_names;

// Only the low 10 bits of the identifier choose the slot. 0x0419 & 0x3FF = 25 gives RUSSIAN,
// 0x0809 & 0x3FF = 9 gives ENGLISH, and 0x0400 | 99 still lands on slot 99, past the table.
TEST(LanguageNames, NameAndCodeByIdentifier)
{
    struct {
        uint32_t id;
        const char16_t* name;
        const char16_t* code;
    } cases[] = {
        { 0, u"", u"" },
        { 1, u"ARABIC", u"AR" },
        { 4, u"CHINESE", u"ZH" },
        { 9, u"ENGLISH", u"EN" },
        { 23, u"", u"" }, // an identifier without a language in the table
        { 25, u"RUSSIAN", u"RU" },
        { 0x0419, u"RUSSIAN", u"RU" }, // the sublanguage bits above the low 10 are ignored
        { 0x0809, u"ENGLISH", u"EN" },
        { 35, u"BYELORUSSIAN", u"BE" },
        { 97, u"NEPALI", u"NE" },
        { 98, u"", u"" },
        { 99, u"", u"" }, // beyond the table
        { 0x3FF, u"", u"" },
        { 0x0400 | 99, u"", u"" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The sentinel shows that the code out-parameter is written on every call, and that it is
        // cleared to empty when the slot has no language.
        String code = u"untouched";
        EXPECT_EQ(names::name_of(c.id, &code), c.name);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(names::name_of(c.id), c.name);
    }
}

// Walks every slot. An empty name must come with an empty code. A filled slot must have a
// two-letter upper-case code that no other slot uses, and the lower-cased code, read as a locale,
// must lead back to the same slot.
TEST(LanguageNames, EveryFilledSlotHasAnUpperCaseCodeOfItsOwn)
{
    int filled = 0;
    // Holds the codes seen so far as ",AB,CD". Searching for "," + code matches only whole codes:
    // ",AB,CD" holds no ",BC".
    std::u16string seen;
    for (uint32_t id = 0; id < names::slot_count; ++id) {
        String code;
        auto name = names::name_of(id, &code);
        if (name.empty()) {
            EXPECT_TRUE(code.empty()) << id;
            continue;
        }
        ++filled;
        ASSERT_EQ(code.size(), 2u) << id;
        for (auto c : code)
            EXPECT_TRUE(c >= u'A' && c <= u'Z') << id;
        EXPECT_EQ(seen.find(u"," + code), String::npos) << "code used twice: " << id;
        seen += u"," + code;
        // The locale of the code finds the slot again.
        std::string locale = { static_cast<char>(code[0] - u'A' + 'a'), static_cast<char>(code[1] - u'A' + 'a') };
        EXPECT_EQ(names::language_id_of_locale(locale) & 0x3FF, id) << locale;
    }
    EXPECT_EQ(filled, 67); // the languages the platform gives an identifier of its own
}

// Only the letters before "_", "." or "@" matter, and their case is ignored. "C", "POSIX", the
// empty string, three-letter codes and codes with digits give identifier 0 or one with no name, so
// the name is empty.
TEST(LanguageNames, LocaleNamesToIdentifier)
{
    struct {
        const char* locale;
        const char16_t* name;
    } cases[] = {
        { "ru_RU.UTF-8", u"RUSSIAN" },
        { "en_US", u"ENGLISH" },
        { "de", u"GERMAN" },
        { "pt_BR.UTF-8@euro", u"PORTUGUESE" },
        { "uk_UA.KOI8-U", u"UKRAINIAN" },
        { "nb_NO.UTF-8", u"NORWEGIAN" },
        { "sr_RS@latin", u"CROATIAN" }, // shares the primary identifier
        { "RU_ru", u"RUSSIAN" },
        { "C", u"" },
        { "C.UTF-8", u"" },
        { "POSIX", u"" },
        { "", u"" },
        { "xx_XX", u"" },
        { "rus", u"" },
        { "r1", u"" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(names::name_of(names::language_id_of_locale(c.locale)), c.name);
    }
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value counts as unset. The
// first variable that is set decides even when it names no language: "C" in LC_MESSAGES yields no
// name, even though LANG is Russian.
TEST(LanguageNames, DeviceLanguageFollowsTheMessagesLocale)
{
    struct {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char16_t* name;
    } cases[] = {
        { nullptr, nullptr, "ru_RU.UTF-8", u"RUSSIAN" },
        { nullptr, "de_DE.UTF-8", "ru_RU.UTF-8", u"GERMAN" },
        { "fr_FR", "de_DE.UTF-8", "ru_RU.UTF-8", u"FRENCH" },
        { "", "", "ru_RU.UTF-8", u"RUSSIAN" }, // empty values count as unset
        { nullptr, "C", "ru_RU.UTF-8", u"" },
        { nullptr, nullptr, nullptr, u"" },
    };
    // A null value unsets the variable, so each row can model "not set" apart from "set to empty".
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_messages ? c.lc_messages : "-") + " "
            + (c.lang ? c.lang : "-"));
        set("LC_ALL", c.lc_all);
        set("LC_MESSAGES", c.lc_messages);
        set("LANG", c.lang);
        String code;
        EXPECT_EQ(names::system_language_name(&code), c.name);
        // A code is returned exactly when a name is.
        EXPECT_EQ(code.empty(), String(c.name).empty());
    }
    // Clears all three variables so that later tests in this process do not inherit the last
    // case's locale.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
}

}
