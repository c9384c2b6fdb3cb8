// A small skinned dialog shown over the current screen: a skin form with
// buttons, every one of which closes it. The confirming button (if the form
// has one) first tells the owner. The form is built again when the skin
// reloads; a skin without the form or one of the buttons throws the skin
// framework's errors.
//
//   closed --show()--> open --any button--> closed (confirming: owner told first)
//   open --Enter no field took--> as the confirming button (or close without one)
//   open --Backspace (the escape key) no field took--> closed, owner not told
//
// A purpose given to show() comes back through purpose(), so one owner can
// tell apart what it asked to confirm.
#pragma once

#include "core/Text.h"
#include "skin/ButtonListener.h"
#include "skin/Properties.h"
#include "skin/Widget.h"

#include <memory>
#include <vector>

namespace skin {
class ButtonWidget;
class FormStack;
}

namespace screens {

class DialogOwner;

class Dialog : public skin::ButtonListener, public skin::SkinListener {
public:
    // buttons: every button id of the form; confirming: the one that tells
    // the owner (empty: none does).
    Dialog(skin::Properties& skin, skin::FormStack& stack, DialogOwner* owner, StringView form,
        std::vector<String> buttons, StringView confirming);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    bool is_open() const;
    const String& purpose() const { return m_purpose; }
    skin::Widget& form() { return *m_form; }
    // Closes without telling the owner.
    void close();
    // What the confirming button does (Enter too): tells the owner, closes.
    // A dialog without a confirming button only closes.
    void confirm();

    void clicked(skin::ButtonWidget& button, skin::Point point) override;
    void reload_skin(skin::Properties& skin) override;

protected:
    // Opens the dialog over the current screen.
    void show_form(StringView purpose);
    // After the form was built (and after every reload): the subclass binds
    // its own widgets.
    virtual void bound() { }

    skin::Properties& m_skin;

private:
    class DialogForm;
    void bind();

    skin::FormStack& m_stack;
    DialogOwner* m_owner;
    String m_form_name;
    std::vector<String> m_buttons;
    String m_confirming;
    String m_purpose;
    std::unique_ptr<skin::Widget> m_form;
};

}
