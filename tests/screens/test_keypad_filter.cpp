// Where typed keypad keys match a note's text, with a small letter map, and
// which of the six list icons a note's path picks.
#include "screens/FormMain.h"
#include "screens/KeypadFilter.h"
#include "tests/screens/LanguageTestFiles.h"

#include <gtest/gtest.h>

namespace {

screens::Dictionary letter_map(StringView lines)
{
    std::string bytes = test::utf16_file(lines);
    screens::Dictionary map;
    map.parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return map;
}

struct MatchCase {
    const char16_t* text;
    const char16_t* keys;
    int expected;
};

TEST(KeypadFilter, MatchesOnlyAtWordStartsInLowerCase)
{
    auto map = letter_map(u"2=abc\r\n3=def\r\n7=pqrs\r\n9=wxyz\r\n4=ghiийкл\r\n");
    screens::KeypadFilter filter(map);
    const MatchCase cases[] = {
        { u"Anything", u"", 0 },                 // no filter: everything, nothing highlighted
        { u"", u"", 0 },
        { u"ab", u"222", -1 },                   // text shorter than the filter
        { u"Tobacco on Bank", u"2", 11 },         // the b inside Tobacco is no word start
        { u"x-ray", u"7", 2 },                    // the minus sign separates words
        { u"Record 12", u"7", 0 },                // upper case matches the lower-case map
        { u"  Bad", u"2", 2 },                    // leading spaces are skipped
        { u"Zebra", u"9", 0 },
        { u"Tobacco", u"22", -1 },                // no word starts with two abc letters
        { u"x(b", u"2", 2 },                      // every separator starts a word
        { u"Ab", u"23", -1 },
        { u"Call #5", u"#", 5 },                  // a key the map lacks stands for itself
        { u"Call 5", u"#", -1 },
        { u"Ива Кит", u"4", 0 },                  // Cyrillic capitals are lowered too
        { u"Мир Кит", u"4", 4 },
        { u"ab", u"2222", -1 },
        { u"cab", u"22", 0 },                    // the filter may end before the word does
        { u"ca", u"223", -1 },                    // text ends inside the filter
    };
    for (const auto& c : cases)
        EXPECT_EQ(filter.match(c.text, c.keys), c.expected) << text::to_utf8(c.text) << " / " << text::to_utf8(c.keys);
}

TEST(KeypadFilter, IconFollowsStorageAndCallFolder)
{
    const StringView docs = u"\\My Documents";
    struct Case {
        const char16_t* path;
        size_t icon;
    } cases[] = {
        { u"\\My Documents\\My Audio Notes\\Record 1.mp3", 0 },
        { u"\\My Documents\\My Audio Notes\\Incoming\\Ann.mp3", 1 },
        { u"\\My Documents\\My Audio Notes\\Outgoing\\Bob.mp3", 2 },
        { u"\\Storage Card\\My Audio Notes\\Record 1.mp3", 3 },
        { u"\\Storage Card\\My Audio Notes\\Incoming\\Ann.mp3", 4 },
        { u"\\Storage Card\\My Audio Notes\\Outgoing\\Bob.mp3", 5 },
        // A folder whose name only begins like main memory's is elsewhere.
        { u"\\My Documents2\\My Audio Notes\\x.mp3", 3 },
        { u"\\My Documents\\My Audio Notes\\Incomings\\x.mp3", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(screens::FormMain::icon_index(c.path, docs), c.icon) << text::to_utf8(c.path);
}

}
