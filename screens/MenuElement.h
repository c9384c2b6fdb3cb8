// One row of a skinned menu, as a menu provider fills it: the key that comes
// back when the row is chosen, what the row shows and which skin element
// draws it.
#pragma once

#include "core/Text.h"

#include <utility>
#include <vector>

namespace screens {

struct MenuElement {
    MenuElement() = default;
    explicit MenuElement(String key_, String caption_ = {}, String template_name_ = {})
        : key(std::move(key_))
        , caption(std::move(caption_))
        , template_name(std::move(template_name_))
    {
    }

    // Passed back to the provider when the row is chosen; a row with an empty
    // key shows no text (it carries buttons of its own).
    String key;
    // Shown as it is; when empty the row shows the language text of key.
    String caption;
    // Skin element that draws the row; empty means the menu's default. A
    // disabled row uses this name with "Disabled" appended.
    String template_name;
    bool enabled { true };
    bool separator { false }; // shows the row's "separator" child
    bool checked { false };   // shows the row's "checked" child

    friend bool operator==(const MenuElement&, const MenuElement&) = default;
};

using MenuElements = std::vector<MenuElement>;

}
