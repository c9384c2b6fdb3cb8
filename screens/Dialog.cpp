/*
 * Runs a skinned dialog. The constructor builds the form and hooks every listed button;
 * show_form() pushes the form onto the form stack. Clicks and unclaimed keys on the form lead to
 * confirm() or close(). bound() is virtual, and the base constructor cannot reach the subclass, so
 * each subclass constructor calls bound() itself; reload_skin() calls it after every rebuild.
 */
#include "screens/Dialog.h"

#include "screens/DialogOwner.h"
#include "skin/ButtonWidget.h"
#include "skin/FormStack.h"

namespace screens {

// The dialog's root: an Enter that no widget (such as a text field) took
// acts as the confirming button, the escape key (Backspace) as cancelling.
class Dialog::DialogForm : public skin::Widget {
public:
    explicit DialogForm(Dialog& owner)
        : m_owner(owner)
    {
    }

    bool key(const skin::KeyEvent& event) override
    {
        // Children such as a text field see the key first, so only an Enter or Backspace that none
        // of them took reaches the dialog.
        if (Widget::key(event))
            return true;
        if (event.code == skin::KeyCode::Enter && event.down && m_owner.is_open()) {
            m_owner.confirm();
            return true;
        }
        if (event.code == skin::KeyCode::Backspace && event.down && m_owner.is_open()) {
            m_owner.close();
            return true;
        }
        return false;
    }

private:
    Dialog& m_owner;
};

Dialog::Dialog(skin::Properties& skin, skin::FormStack& stack, DialogOwner* owner, StringView form,
    std::vector<String> buttons, StringView confirming)
    : m_skin(skin)
    , m_stack(stack)
    , m_owner(owner)
    , m_form_name(form)
    , m_buttons(std::move(buttons))
    , m_confirming(confirming)
    , m_form(std::make_unique<DialogForm>(*this))
{
    bind();
    m_skin.add_listener(this);
}

Dialog::~Dialog()
{
    m_skin.remove_listener(this);
    m_stack.close_form(*m_form, false);
}

void Dialog::bind()
{
    skin::build_form_or_throw(*m_form, m_skin, m_form_name);
    for (auto& id : m_buttons)
        skin::find_or_throw<skin::ButtonWidget>(*m_form, id).set_listener(this);
}

void Dialog::reload_skin(skin::Properties&)
{
    bind();
    // Subclasses look their own widgets up again in the rebuilt form.
    bound();
}

bool Dialog::is_open() const
{
    return m_stack.contains(*m_form);
}

void Dialog::show_form(StringView purpose)
{
    m_purpose = String(purpose);
    m_stack.show_form(*m_form, true, true);
}

void Dialog::close()
{
    m_stack.close_form(*m_form, true);
}

void Dialog::clicked(skin::ButtonWidget& button, skin::Point)
{
    // A press that arrives after the dialog closed (a second tap during the
    // closing animation) does nothing.
    if (!is_open())
        return;
    // With no confirming id, every button only closes.
    if (!m_confirming.empty() && button.id() == m_confirming)
        confirm();
    else
        close();
}

void Dialog::confirm()
{
    // The owner is told while the form is still on the stack, so it can still read purpose() and
    // the subclass's text.
    if (!m_confirming.empty() && m_owner)
        m_owner->dialog_confirmed(*this);
    close();
}

}
