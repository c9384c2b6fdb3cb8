// The name editor: "edit" holds the text the user types (it becomes the
// text-entry field as the dialog opens, all of its text selected, so typing
// replaces it), "btnOk" (or Enter) hands it to the owner, "btnCancel" closes.
#pragma once

#include "screens/Dialog.h"

namespace skin {
class EditWidget;
}

namespace screens {

class FormEdit : public Dialog {
public:
    static constexpr char16_t form_name[] = u"FormEdit";

    FormEdit(skin::Properties& skin, skin::FormStack& stack, DialogOwner& owner);
    ~FormEdit() override;

    void show(StringView text, StringView purpose = {});
    // What the field holds now.
    const String& text() const;
    skin::EditWidget& edit() { return *m_edit; }

protected:
    void bound() override;

private:
    skin::EditWidget* m_edit { nullptr };
};

}
