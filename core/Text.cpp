/*
 * Converts between the program's UTF-16 strings and UTF-8, widens byte strings and folds the case
 * of ASCII and Latin-1 letters. Both conversions work in one pass and turn bad input into U+FFFD
 * instead of failing, so every input gives a result. The case helpers share one per-unit lowering
 * rule, so to_lower and equals_ignoring_case agree on which letters match.
 */
#include "core/Text.h"

namespace text {

std::string to_utf8(StringView text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // A high surrogate followed by a low one is joined into one code point, and i skips the
        // low half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone high or low surrogate has no code point to encode, so it is written as
            // U+FFFD, the bytes EF BF BD.
            c = 0xFFFD;
        }
        // The output length follows the code point's range: U+00E9 takes two bytes, C3 A9; 0x1F600
        // takes four, F0 9F 98 80.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

String from_utf8(std::string_view text)
{
    String out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // c starts as U+FFFD, so a lead byte that matches none of the cases below keeps it.
        uint32_t c = 0xFFFD;
        size_t extra = 0;
        uint32_t minimum = 0;
        if (byte < 0x80) {
            c = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            // minimum is the smallest code point that needs this many bytes; a smaller result is
            // an overlong form, such as C0 80 for U+0000, and becomes U+FFFD below.
            c = byte & 0x1F, extra = 1, minimum = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            c = byte & 0x0F, extra = 2, minimum = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            c = byte & 0x07, extra = 3, minimum = 0x10000;
        }
        ++i;
        // A continuation byte (80 to BF) or a byte F8 to FF cannot start a sequence, so each such
        // byte becomes its own U+FFFD.
        if (byte >= 0x80 && extra == 0) {
            out += u'\uFFFD';
            continue;
        }
        bool ok = true;
        for (size_t k = 0; k < extra; ++k) {
            // A missing or wrong continuation byte ends the sequence without being consumed, so it
            // is read again as the next lead: E2 41 gives U+FFFD, then 'A'.
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
            ++i;
        }
        // Code points above 0x10FFFF, which F5 to F7 leads can produce, and encoded surrogates are
        // rejected along with broken and overlong sequences.
        if (!ok || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        // Above the BMP the code point is split back into a pair: 0x1F600 - 0x10000 = 0xF600 gives
        // D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

String widen(std::string_view text)
{
    String out;
    out.reserve(text.size());
    // Each byte becomes the code unit of the same value, so UTF-8 input is not decoded: C3 A9
    // turns into two units.
    for (char c : text)
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

static char16_t lower(char16_t c)
{
    // Latin-1 capitals C0 to DE lie 32 below their small letters, as ASCII ones do, and D7 in that
    // range is the multiplication sign, so it is skipped. É (C9) becomes é (E9).
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    return c;
}

String to_lower(StringView text)
{
    String out(text);
    for (auto& c : out)
        c = lower(c);
    return out;
}

String number(int64_t value)
{
    // std::to_string yields only ASCII digits and a minus sign, so widening is exact: -42 becomes
    // u"-42".
    return widen(std::to_string(value));
}

bool equals_ignoring_case(StringView a, StringView b)
{
    // Lowering maps one unit to one unit, so texts of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

}
