/*
 * Finds where a typed key sequence matches a text on a phone keypad. match lowers the text and
 * tries each position that starts a word, and word_matches checks that each following character is
 * among the letters the shared letter map gives the key typed at that place.
 */
#include "screens/KeypadFilter.h"

namespace screens {

namespace {

// Lower case for the scripts of our languages: Latin-1 through the common
// helper, and Cyrillic, so Russian names match the lower-case letter map.
String keypad_lower(StringView text)
{
    String lower = text::to_lower(text);
    for (char16_t& c : lower) {
        if (c >= 0x0410 && c <= 0x042F)
            c = static_cast<char16_t>(c + 0x20);
        else if (c >= 0x0400 && c <= 0x040F)
            c = static_cast<char16_t>(c + 0x50);
    }
    return lower;
}

}

bool KeypadFilter::is_separator(char16_t c)
{
    return StringView(separators).find(c) != StringView::npos;
}

int KeypadFilter::match(StringView text, StringView keys) const
{
    if (keys.empty())
        return 0;
    if (text.size() < keys.size())
        return -1;
    String lower = keypad_lower(text);
    for (size_t i = 0; i < lower.size(); ++i) {
        if (lower[i] == u' ')
            continue;
        // Only index 0 or a position right after a separator starts a word, so in "a-b" the b at 2
        // is tried, while in "ab" it is not.
        if (i > 0 && !is_separator(lower[i - 1]))
            continue;
        if (word_matches(lower, i, keys))
            return static_cast<int>(i);
    }
    return -1;
}

bool KeypadFilter::word_matches(const String& lower, size_t start, StringView keys) const
{
    for (size_t j = 0; j < keys.size(); ++j) {
        if (start + j >= lower.size())
            return false;
        String key(1, keys[j]);
        String letters = m_letters.text(key);
        if (letters.find(lower[start + j]) == String::npos)
            return false;
    }
    return true;
}

}
