// The About card: the program's name (the skin's "name" text) and "version"
// showing the language text of "Version" and the version number; "btnClose"
// closes it.
#pragma once

#include "screens/Dialog.h"

namespace screens {

class FormAbout : public Dialog {
public:
    static constexpr char16_t form_name[] = u"FormAbout";
    static constexpr char16_t version[] = u"1.03";

    FormAbout(skin::Properties& skin, skin::FormStack& stack);

    void show();

protected:
    void bound() override;
};

}
