// A message the user can only acknowledge: "text" shows it, "btnClose"
// closes the dialog.
#pragma once

#include "screens/Dialog.h"

namespace skin {
class TextWidget;
}

namespace screens {

class FormError : public Dialog {
public:
    static constexpr char16_t form_name[] = u"FormError";

    FormError(skin::Properties& skin, skin::FormStack& stack);

    void show(StringView text);
    const String& text() const;

protected:
    void bound() override;

private:
    skin::TextWidget* m_text { nullptr };
};

}
