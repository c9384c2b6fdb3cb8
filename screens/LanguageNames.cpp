/*
 * Maps between platform language identifiers, two-letter codes and upper-case English names
 * through one table indexed by primary identifier. The table is built at compile time from a
 * sparse list, so a lookup by identifier is a single index, while the reverse lookup from a locale
 * code scans it. A locale's code is first upper-cased and mapped through the aliases, then
 * searched for, and the identifier found is returned with the default sublanguage bit set.
 */
#include "screens/LanguageNames.h"

#include "platform/HostLocale.h"

#include <array>

namespace screens::language_names {

namespace {

struct Slot {
    std::u16string_view code;
    std::u16string_view name;
};

struct Filled {
    uint32_t id;
    Slot slot;
};

// The primary language identifiers of the platform for the languages that
// have one; every other slot is empty.
constexpr Filled filled[] = {
    { 1, { u"AR", u"ARABIC" } }, { 2, { u"BG", u"BULGARIAN" } }, { 3, { u"CA", u"CATALAN" } },
    { 4, { u"ZH", u"CHINESE" } }, { 5, { u"CS", u"CZECH" } }, { 6, { u"DA", u"DANISH" } },
    { 7, { u"DE", u"GERMAN" } }, { 8, { u"EL", u"GREEK" } }, { 9, { u"EN", u"ENGLISH" } },
    { 10, { u"ES", u"SPANISH" } }, { 11, { u"FI", u"FINNISH" } }, { 12, { u"FR", u"FRENCH" } },
    { 13, { u"HE", u"HEBREW" } }, { 14, { u"HU", u"HUNGARIAN" } }, { 15, { u"IS", u"ICELANDIC" } },
    { 16, { u"IT", u"ITALIAN" } }, { 17, { u"JA", u"JAPANESE" } }, { 18, { u"KO", u"KOREAN" } },
    { 19, { u"NL", u"DUTCH" } }, { 20, { u"NO", u"NORWEGIAN" } }, { 21, { u"PL", u"POLISH" } },
    { 22, { u"PT", u"PORTUGUESE" } }, { 24, { u"RO", u"ROMANIAN" } }, { 25, { u"RU", u"RUSSIAN" } },
    { 26, { u"HR", u"CROATIAN" } }, { 27, { u"SK", u"SLOVAK" } }, { 28, { u"SQ", u"ALBANIAN" } },
    { 29, { u"SV", u"SWEDISH" } }, { 30, { u"TH", u"THAI" } }, { 31, { u"TR", u"TURKISH" } },
    { 32, { u"UR", u"URDU" } }, { 33, { u"ID", u"INDONESIAN" } }, { 34, { u"UK", u"UKRAINIAN" } },
    { 35, { u"BE", u"BYELORUSSIAN" } }, { 36, { u"SL", u"SLOVENIAN" } }, { 37, { u"ET", u"ESTONIAN" } },
    { 38, { u"LV", u"LATVIAN" } }, { 39, { u"LT", u"LITHUANIAN" } }, { 41, { u"FA", u"PERSIAN" } },
    { 42, { u"VI", u"VIETNAMESE" } }, { 43, { u"HY", u"ARMENIAN" } }, { 44, { u"AZ", u"AZERBAIJANI" } },
    { 45, { u"EU", u"BASQUE" } }, { 47, { u"MK", u"MACEDONIAN" } }, { 54, { u"AF", u"AFRIKAANS" } },
    { 55, { u"KA", u"GEORGIAN" } }, { 56, { u"FO", u"FAROESE" } }, { 57, { u"HI", u"HINDI" } },
    { 62, { u"MS", u"MALAY" } }, { 63, { u"KK", u"KAZAKH" } }, { 65, { u"SW", u"SWAHILI" } },
    { 67, { u"UZ", u"UZBEK" } }, { 68, { u"TT", u"TATAR" } }, { 69, { u"BN", u"BENGALI" } },
    { 70, { u"PA", u"PUNJABI" } }, { 71, { u"GU", u"GUJARATI" } }, { 72, { u"OR", u"ORIYA" } },
    { 73, { u"TA", u"TAMIL" } }, { 74, { u"TE", u"TELUGU" } }, { 75, { u"KN", u"KANNADA" } },
    { 76, { u"ML", u"MALAYALAM" } }, { 77, { u"AS", u"ASSAMESE" } }, { 78, { u"MR", u"MARATHI" } },
    { 79, { u"SA", u"SANSKRIT" } }, { 89, { u"SD", u"SINDHI" } }, { 96, { u"KS", u"KASHMIRI" } },
    { 97, { u"NE", u"NEPALI" } },
};

// Every slot not named in filled stays default-built with empty views, which name_of turns into
// empty strings; ids 0, 23 and 40 are such slots.
constexpr std::array<Slot, slot_count> make_table()
{
    std::array<Slot, slot_count> table {};
    for (auto& entry : filled)
        table[entry.id] = entry.slot;
    return table;
}

constexpr auto table = make_table();

// Locale language codes that the platform files under another language's
// identifier: the Norwegian written forms, and Serbian and Bosnian, which
// share Croatian's primary identifier; and the withdrawn codes for Hebrew and
// Indonesian.
constexpr std::pair<std::string_view, std::u16string_view> aliases[] = {
    { "nb", u"NO" }, { "nn", u"NO" }, { "sr", u"HR" }, { "bs", u"HR" }, { "iw", u"HE" }, { "in", u"ID" },
};

constexpr uint16_t default_sublanguage = 1 << 10;

}

String name_of(uint32_t language_id, String* code)
{
    // Only the low 10 bits select the slot: 0x0419 gives 25, which is RUSSIAN with code RU; a
    // primary part of 99 or more gives an empty slot.
    const uint32_t primary = language_id & 0x3FF;
    const Slot slot = primary < slot_count ? table[primary] : Slot {};
    if (code)
        *code = String(slot.code);
    return String(slot.name);
}

uint16_t language_id_of_locale(std::string_view locale)
{
    // The language part ends at the first "_", ".", "@" or "-", or at the end: "ru_RU.UTF-8" gives
    // "ru", while "C" and "POSIX" fail the two-letter test.
    auto end = locale.find_first_of("_.@-");
    auto language = locale.substr(0, end);
    if (language.size() != 2)
        return 0;
    String code;
    // Lower-case letters are upper-cased, and any character that is not an ASCII letter rejects
    // the locale.
    for (char c : language) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c < 'A' || c > 'Z')
            return 0;
        code.push_back(static_cast<char16_t>(c));
    }
    // Each alias is compared without case against the upper-cased code, so "nb" becomes "NO" and
    // is then found at id 20.
    for (auto& [alias, target] : aliases)
        if (text::equals_ignoring_case(text::widen(alias), code))
            code = String(target);
    for (uint32_t id = 1; id < slot_count; ++id)
        if (!table[id].code.empty() && table[id].code == code)
            return static_cast<uint16_t>(default_sublanguage | id);
    return 0;
}

uint16_t device_language_id()
{
    return language_id_of_locale(platform::message_locale());
}

String system_language_name(String* code)
{
    return name_of(device_language_id(), code);
}

}
