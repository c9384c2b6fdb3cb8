/*
 * Parses the skin's font string over a FontDescription, field by field, with a local reader of
 * decimal integers. Each number goes through read_int, and the first one that fails leaves the
 * rest of the fields as they were. skin_defaults sets the size multiplier from the scale shift.
 */
#include "skin/FontDescription.h"

#include <climits>
#include <cstdint>

namespace skin {

namespace {

bool is_space(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Reads an optionally signed decimal integer after any white space; held at
// the limits of int. False (pos unchanged) when there are no digits.
bool read_int(StringView text, size_t& pos, int& value)
{
    size_t p = pos;
    while (p < text.size() && is_space(text[p]))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == u'+' || text[p] == u'-'))
        negative = text[p++] == u'-';
    size_t digits = p;
    int64_t magnitude = 0;
    while (p < text.size() && text[p] >= u'0' && text[p] <= u'9') {
        magnitude = magnitude * 10 + (text[p] - u'0');
        // Capped at INT_MAX + 1 so that the 64-bit value never overflows and "-2147483648" still
        // gives INT_MIN; a positive value at the cap becomes INT_MAX.
        if (magnitude > int64_t(INT_MAX) + 1)
            magnitude = int64_t(INT_MAX) + 1;
        ++p;
    }
    if (p == digits)
        return false;
    int64_t signed_value = negative ? -magnitude : magnitude;
    value = static_cast<int>(signed_value > INT_MAX ? INT_MAX : signed_value);
    pos = p;
    return true;
}

}

FontDescription FontDescription::skin_defaults(int scale_shift)
{
    FontDescription d;
    // The range test keeps the shift out of undefined behaviour. For example, a shift of 1 gives
    // 2, and a shift of 31 or a negative one gives 0.
    d.size_multiplier = scale_shift >= 0 && scale_shift < 31 ? 1 << scale_shift : 0;
    return d;
}

void FontDescription::parse(StringView text)
{
    size_t pos = 0;
    int value = 0;
    if (!read_int(text, pos, value))
        return;
    size = value;
    bool* flags[] = { &bold, &italic, &underline };
    for (bool* flag : flags) {
        if (!read_int(text, pos, value))
            return;
        *flag = value != 0;
    }
    // The face must be parted from the numbers by white space. In "12 1 0 0Arial", reading stops
    // at 'A' and the face is unchanged.
    if (pos >= text.size() || !is_space(text[pos]))
        return;
    while (pos < text.size() && is_space(text[pos]))
        ++pos;
    if (pos < text.size())
        face = String(text.substr(pos));
}

}
