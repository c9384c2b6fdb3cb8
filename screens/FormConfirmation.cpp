/*
 * bound() finds the "text" widget, and again after each skin reload. show() sets the question
 * before opening the dialog, so it is in place when the form appears; btnOk confirms to the owner.
 */
#include "screens/FormConfirmation.h"

#include "skin/TextWidget.h"

namespace screens {

FormConfirmation::FormConfirmation(skin::Properties& skin, skin::FormStack& stack, DialogOwner& owner)
    : Dialog(skin, stack, &owner, form_name, { u"btnOk", u"btnCancel" }, u"btnOk")
{
    bound();
}

void FormConfirmation::bound()
{
    m_text = &skin::find_or_throw<skin::TextWidget>(form(), u"text");
}

void FormConfirmation::show(StringView text, StringView purpose)
{
    m_text->set_text(text);
    show_form(purpose);
}

const String& FormConfirmation::text() const
{
    return m_text->text();
}

}
