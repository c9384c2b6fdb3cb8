// The owner of a menu tree: for each key it fills the rows of the menu the
// key opens and performs the key's action (one call does both). A key that
// only acts fills no rows, so the menu closes after it; the empty key means
// the menu was cancelled.
#pragma once

#include "core/Text.h"
#include "screens/MenuElement.h"

namespace screens {

class MenuProvider {
public:
    virtual ~MenuProvider() = default;
    // caption arrives as the language text of key (or the chosen row's
    // caption) and may be replaced; elements arrives empty.
    virtual void fill_menu(StringView key, String& caption, MenuElements& elements) = 0;
};

}
