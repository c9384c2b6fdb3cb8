/*
 * Keeps one global dictionary pointer for the widgets; text() gives back the key itself while no
 * dictionary is set.
 */
#include "skin/Language.h"

#include "screens/Dictionary.h"

namespace skin {
namespace {

// The one dictionary the user-interface thread's widgets read.
const screens::Dictionary* current = nullptr;

}

void Language::use(const screens::Dictionary* dictionary) { current = dictionary; }

const screens::Dictionary* Language::dictionary() { return current; }

String Language::text(StringView key)
{
    if (!current)
        return String(key);
    return current->text(key);
}

}
