/*
 * Checks that virtual key numbers and binding names both map to KeyCode values, and that key_name
 * leads back. Both digit rows, 48 to 57 and 96 to 105, give digit_key, 119 joins 106 as Star, and
 * 120 gives Hash. Every number next to a mapped range gives None. Names match only with exact case
 * and no padding. Every code below key_code_count has a name that parses back to it, so a binding
 * written in a skin and a key arriving from the platform meet in one code.
 */
#include "skin/KeyCode.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

// One row: the platform's virtual key number and the code it must map to.
struct VirtualKeyCase {
    uint32_t virtual_key;
    KeyCode code;
};

TEST(KeyCodes, VirtualKeysMapToTheProgramsCodes)
{
    const VirtualKeyCase cases[] = {
        { 8, KeyCode::Backspace }, { 27, KeyCode::Backspace }, // escape arrives as Backspace
        { 9, KeyCode::Tab }, { 13, KeyCode::Enter }, { 16, KeyCode::Shift }, { 17, KeyCode::Ctrl },
        { 18, KeyCode::Alt }, { 32, KeyCode::Space }, { 33, KeyCode::PageUp }, { 34, KeyCode::PageDown },
        { 35, KeyCode::End }, { 36, KeyCode::Home }, { 37, KeyCode::Left }, { 38, KeyCode::Up },
        { 39, KeyCode::Right }, { 40, KeyCode::Down }, { 45, KeyCode::Insert }, { 46, KeyCode::Del },
        { 48, digit_key(0) }, { 57, digit_key(9) }, { 96, digit_key(0) }, { 105, digit_key(9) },
        { 65, letter_key('A') }, { 90, letter_key('Z') }, { 93, KeyCode::ContextMenu },
        { 106, KeyCode::Star }, { 119, KeyCode::Star }, { 120, KeyCode::Hash }, { 107, KeyCode::Plus },
        { 109, KeyCode::Minus }, { 110, KeyCode::Dot }, { 111, KeyCode::Slash },
        { 112, KeyCode::SoftLeft }, { 113, KeyCode::SoftRight }, { 114, KeyCode::CallMake },
        { 115, KeyCode::CallEnd }, { 117, KeyCode::VolumeUp }, { 118, KeyCode::VolumeDown },
        // Keys without a code, including the neighbours of every range.
        { 0, KeyCode::None }, { 47, KeyCode::None }, { 58, KeyCode::None }, { 64, KeyCode::None },
        { 91, KeyCode::None }, { 95, KeyCode::None }, { 108, KeyCode::None }, { 116, KeyCode::None },
        { 121, KeyCode::None }, { 0xFFFFFFFF, KeyCode::None },
    };
    for (const auto& c : cases)
        EXPECT_EQ(key_code_of_virtual(c.virtual_key), c.code) << "virtual key " << c.virtual_key;
}

// None of the 256 virtual key values produces Esc or Slide, so those two codes can only come from
// a name.
TEST(KeyCodes, EscAndSlideAreNeverProducedByAVirtualKey)
{
    for (uint32_t vk = 0; vk < 256; ++vk) {
        EXPECT_NE(key_code_of_virtual(vk), KeyCode::Esc) << vk;
        EXPECT_NE(key_code_of_virtual(vk), KeyCode::Slide) << vk;
    }
}

TEST(KeyCodes, NamesMatchExactly)
{
    struct Case {
        const char16_t* name;
        std::optional<KeyCode> code;
    };
    const Case cases[] = {
        { u"None", KeyCode::None }, { u"SOFT_LEFT", KeyCode::SoftLeft }, { u"SOFT_RIGHT", KeyCode::SoftRight },
        { u"CALL_MAKE", KeyCode::CallMake }, { u"CALL_END", KeyCode::CallEnd }, { u"*", KeyCode::Star },
        { u"#", KeyCode::Hash }, { u"Esc", KeyCode::Esc }, { u"SLIDE", KeyCode::Slide }, { u"A", letter_key('A') },
        { u"Z", letter_key('Z') }, { u"0", digit_key(0) }, { u"9", digit_key(9) }, { u"/", KeyCode::Slash },
        { u"ContextMenu", KeyCode::ContextMenu }, { u"VOLUME_DOWN", KeyCode::VolumeDown },
        // Not names: other case, padding, empty, partial.
        { u"soft_left", std::nullopt }, { u"SOFT_LEFT ", std::nullopt }, { u"", std::nullopt },
        { u"a", std::nullopt }, { u"SOFT", std::nullopt }, { u"10", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(key_code_of_name(c.name), c.code) << text::to_utf8(c.name);
}

// Every code from 0 up to key_code_count must have a non-empty name that parses back to it. Code
// 69 must have none.
TEST(KeyCodes, EveryCodeHasOneNameThatLeadsBackToIt)
{
    for (int code = 0; code < key_code_count; ++code) {
        StringView name = key_name(static_cast<KeyCode>(code));
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(key_code_of_name(name), static_cast<KeyCode>(code)) << text::to_utf8(name);
    }
    EXPECT_TRUE(key_name(static_cast<KeyCode>(69)).empty());
}

// A binding written as SOFT_LEFT must meet the code that virtual key 112 produces.
TEST(KeyCodes, SoftLeftBindingMeetsVirtualKey112)
{
    EXPECT_EQ(key_code_of_name(u"SOFT_LEFT"), key_code_of_virtual(112));
}

}
}
