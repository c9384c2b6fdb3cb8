/*
 * Maps between key codes, the names skins use for them, and the window's virtual key numbers. Both
 * name lookups scan named_keys linearly and return the first match. The virtual-key mapping checks
 * the digit and letter ranges first and sends every other number through a switch.
 */
#include "skin/KeyCode.h"

#include <array>
#include <utility>

namespace skin {
namespace {

// One row of the name table: a code and its skin name.
struct NamedKey {
    KeyCode code;
    StringView name;
};

// In code order, except that the call keys come before "*" and "#"; a name
// lookup walks this order and stops at the first match.
constexpr std::array<NamedKey, key_code_count> named_keys { {
    { KeyCode::None, u"None" },
    { KeyCode::Shift, u"Shift" },
    { KeyCode::Ctrl, u"Ctrl" },
    { KeyCode::Alt, u"Alt" },
    { KeyCode::Left, u"Left" },
    { KeyCode::Right, u"Right" },
    { KeyCode::Up, u"Up" },
    { KeyCode::Down, u"Down" },
    { KeyCode::Esc, u"Esc" },
    { KeyCode::Enter, u"Enter" },
    { KeyCode::Space, u"Space" },
    { KeyCode::Backspace, u"Backspace" },
    { KeyCode::Del, u"Del" },
    { KeyCode::Insert, u"Insert" },
    { KeyCode::Home, u"Home" },
    { KeyCode::End, u"End" },
    { KeyCode::PageDown, u"PageDown" },
    { KeyCode::PageUp, u"PageUp" },
    { KeyCode::Tab, u"Tab" },
    { KeyCode::ContextMenu, u"ContextMenu" },
    { static_cast<KeyCode>(20), u"A" },
    { static_cast<KeyCode>(21), u"B" },
    { static_cast<KeyCode>(22), u"C" },
    { static_cast<KeyCode>(23), u"D" },
    { static_cast<KeyCode>(24), u"E" },
    { static_cast<KeyCode>(25), u"F" },
    { static_cast<KeyCode>(26), u"G" },
    { static_cast<KeyCode>(27), u"H" },
    { static_cast<KeyCode>(28), u"I" },
    { static_cast<KeyCode>(29), u"J" },
    { static_cast<KeyCode>(30), u"K" },
    { static_cast<KeyCode>(31), u"L" },
    { static_cast<KeyCode>(32), u"M" },
    { static_cast<KeyCode>(33), u"N" },
    { static_cast<KeyCode>(34), u"O" },
    { static_cast<KeyCode>(35), u"P" },
    { static_cast<KeyCode>(36), u"Q" },
    { static_cast<KeyCode>(37), u"R" },
    { static_cast<KeyCode>(38), u"S" },
    { static_cast<KeyCode>(39), u"T" },
    { static_cast<KeyCode>(40), u"U" },
    { static_cast<KeyCode>(41), u"V" },
    { static_cast<KeyCode>(42), u"W" },
    { static_cast<KeyCode>(43), u"X" },
    { static_cast<KeyCode>(44), u"Y" },
    { static_cast<KeyCode>(45), u"Z" },
    { static_cast<KeyCode>(46), u"0" },
    { static_cast<KeyCode>(47), u"1" },
    { static_cast<KeyCode>(48), u"2" },
    { static_cast<KeyCode>(49), u"3" },
    { static_cast<KeyCode>(50), u"4" },
    { static_cast<KeyCode>(51), u"5" },
    { static_cast<KeyCode>(52), u"6" },
    { static_cast<KeyCode>(53), u"7" },
    { static_cast<KeyCode>(54), u"8" },
    { static_cast<KeyCode>(55), u"9" },
    { KeyCode::CallMake, u"CALL_MAKE" },
    { KeyCode::CallEnd, u"CALL_END" },
    { KeyCode::Star, u"*" },
    { KeyCode::Hash, u"#" },
    { KeyCode::Slide, u"SLIDE" },
    { KeyCode::SoftLeft, u"SOFT_LEFT" },
    { KeyCode::SoftRight, u"SOFT_RIGHT" },
    { KeyCode::VolumeUp, u"VOLUME_UP" },
    { KeyCode::VolumeDown, u"VOLUME_DOWN" },
    { KeyCode::Plus, u"+" },
    { KeyCode::Minus, u"-" },
    { KeyCode::Dot, u"." },
    { KeyCode::Slash, u"/" },
} };

}

// An unknown name gives nullopt rather than None, so a caller can tell a missing name apart from
// the "None" entry.
std::optional<KeyCode> key_code_of_name(StringView name)
{
    for (const auto& key : named_keys) {
        if (key.name == name)
            return key.code;
    }
    return std::nullopt;
}

// A code with no row gives a default-constructed StringView.
StringView key_name(KeyCode code)
{
    for (const auto& key : named_keys) {
        if (key.code == code)
            return key.name;
    }
    return {};
}

KeyCode key_code_of_virtual(uint32_t vk)
{
    // Two ranges map to the same digit keys; for example, both 50 and 98 give digit_key(2).
    if (vk >= 48 && vk <= 57)
        return digit_key(static_cast<int>(vk - 48));
    if (vk >= 96 && vk <= 105)
        return digit_key(static_cast<int>(vk - 96));
    // Letters follow in order, so 67 gives letter_key('C').
    if (vk >= 65 && vk <= 90)
        return letter_key(static_cast<char>('A' + (vk - 65)));
    // Some pairs share a key: 8 and 27 give Backspace, and 106 and 119 give Star. Any unlisted
    // number gives None, which FormStackClient::on_key drops.
    switch (vk) {
    case 8:
    case 27:
        return KeyCode::Backspace;
    case 9:
        return KeyCode::Tab;
    case 13:
        return KeyCode::Enter;
    case 16:
        return KeyCode::Shift;
    case 17:
        return KeyCode::Ctrl;
    case 18:
        return KeyCode::Alt;
    case 32:
        return KeyCode::Space;
    case 33:
        return KeyCode::PageUp;
    case 34:
        return KeyCode::PageDown;
    case 35:
        return KeyCode::End;
    case 36:
        return KeyCode::Home;
    case 37:
        return KeyCode::Left;
    case 38:
        return KeyCode::Up;
    case 39:
        return KeyCode::Right;
    case 40:
        return KeyCode::Down;
    case 45:
        return KeyCode::Insert;
    case 46:
        return KeyCode::Del;
    case 93:
        return KeyCode::ContextMenu;
    case 106:
    case 119:
        return KeyCode::Star;
    case 120:
        return KeyCode::Hash;
    case 107:
        return KeyCode::Plus;
    case 109:
        return KeyCode::Minus;
    case 110:
        return KeyCode::Dot;
    case 111:
        return KeyCode::Slash;
    case 112:
        return KeyCode::SoftLeft;
    case 113:
        return KeyCode::SoftRight;
    case 114:
        return KeyCode::CallMake;
    case 115:
        return KeyCode::CallEnd;
    case 117:
        return KeyCode::VolumeUp;
    case 118:
        return KeyCode::VolumeDown;
    default:
        return KeyCode::None;
    }
}

}
