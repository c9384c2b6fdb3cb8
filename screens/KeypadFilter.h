// The phone-keypad filter of the notes list: which notes a typed key
// sequence keeps, and where in a text the keys match (for highlighting).
// A key stands for the letters the keypad letter map gives it; a key the map
// lacks stands for itself. A match may only begin at the start of a word.
#pragma once

#include "core/Text.h"
#include "screens/Dictionary.h"

namespace screens {

class KeypadFilter {
public:
    static constexpr char16_t separators[] = u" /:-.,;!?#*_=\\|(){}[]<>~`@$%^&\"'";

    // The letter map must outlive the filter.
    explicit KeypadFilter(const Dictionary& letters) : m_letters(letters) { }

    // Start of the first word of text whose letters fall on the typed keys,
    // or -1. Text is compared in lower case; the position holds for the text
    // as given. An empty filter matches at 0.
    int match(StringView text, StringView keys) const;

private:
    bool word_matches(const String& lower, size_t start, StringView keys) const;
    static bool is_separator(char16_t c);

    const Dictionary& m_letters;
};

}
