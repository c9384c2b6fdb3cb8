// Where the widgets get their texts: the "text" properties of the skin name
// language keys, shown as the current language's text for the key, or as the
// key itself when the language lacks it (or none is in use yet). The program
// sets the dictionary once its language is loaded; tools and tests may set
// their own. The dictionary must outlive its use here.
#pragma once

#include "core/Text.h"

namespace screens {
class Dictionary;
}

namespace skin {

class Language {
public:
    static void use(const screens::Dictionary* dictionary);
    static const screens::Dictionary* dictionary();
    static String text(StringView key);

    // Uses a dictionary for the life of the scope, then the previous one.
    class Scope {
    public:
        explicit Scope(const screens::Dictionary* dictionary) : m_previous(Language::dictionary())
        {
            Language::use(dictionary);
        }
        ~Scope() { Language::use(m_previous); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const screens::Dictionary* m_previous;
    };
};

}
