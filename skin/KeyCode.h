// The program's own key codes (0 ... 68) with their names, and the mapping
// from the platform's virtual keys. Names are what the skin's "bind_key" and
// the hardware-key assignment use; they match exactly, case and all.
#pragma once

#include "core/Text.h"

#include <cstdint>
#include <optional>

namespace skin {

enum class KeyCode : uint8_t {
    None = 0,
    Shift = 1,
    Ctrl = 2,
    Alt = 3,
    Left = 4,
    Right = 5,
    Up = 6,
    Down = 7,
    Esc = 8,
    Enter = 9,
    Space = 10,
    Backspace = 11,
    Del = 12,
    Insert = 13,
    Home = 14,
    End = 15,
    PageDown = 16,
    PageUp = 17,
    Tab = 18,
    ContextMenu = 19,
    A = 20, // ... Z = 45
    Z = 45,
    Digit0 = 46, // ... Digit9 = 55
    Digit9 = 55,
    Star = 56,
    Hash = 57,
    CallMake = 58,
    CallEnd = 59,
    Slide = 60,
    SoftLeft = 61,
    SoftRight = 62,
    VolumeUp = 63,
    VolumeDown = 64,
    Plus = 65,
    Minus = 66,
    Dot = 67,
    Slash = 68,
};

inline constexpr int key_code_count = 69;

// The code of a letter 'A' ... 'Z' or a digit '0' ... '9'.
constexpr KeyCode letter_key(char letter) { return static_cast<KeyCode>(20 + (letter - 'A')); }
constexpr KeyCode digit_key(int digit) { return static_cast<KeyCode>(46 + digit); }

// The code with that exact name; none for a name not in the table.
std::optional<KeyCode> key_code_of_name(StringView name);
// The name of a code; empty for a number outside 0 ... 68.
StringView key_name(KeyCode code);
// The code a platform virtual key stands for; None for keys without one.
// Escape arrives as Backspace (phones have no escape key; their back key
// sends it), and the function keys F1 ... F9 are the phone's soft, call,
// volume, star and hash keys.
KeyCode key_code_of_virtual(uint32_t virtual_key);

}
