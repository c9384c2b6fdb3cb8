// The yes/no question: "text" shows the question, "btnOk" confirms (the
// owner acts), "btnCancel" only closes.
#pragma once

#include "screens/Dialog.h"

namespace skin {
class TextWidget;
}

namespace screens {

class FormConfirmation : public Dialog {
public:
    static constexpr char16_t form_name[] = u"FormConfirmation";

    FormConfirmation(skin::Properties& skin, skin::FormStack& stack, DialogOwner& owner);

    void show(StringView text, StringView purpose = {});
    const String& text() const;

protected:
    void bound() override;

private:
    skin::TextWidget* m_text { nullptr };
};

}
