/*
 * Keeps the "edit" widget that bound() finds and hands it to the current text-entry host once the
 * dialog is shown. The destructor calls end() on the current host for that widget.
 */
#include "screens/FormEdit.h"

#include "skin/EditWidget.h"
#include "skin/TextEntryHost.h"

namespace screens {

FormEdit::FormEdit(skin::Properties& skin, skin::FormStack& stack, DialogOwner& owner)
    : Dialog(skin, stack, &owner, form_name, { u"btnOk", u"btnCancel" }, u"btnOk")
{
    bound();
}

FormEdit::~FormEdit()
{
    if (auto* host = skin::TextEntryHost::current())
        host->end(*m_edit);
}

void FormEdit::bound()
{
    m_edit = &skin::find_or_throw<skin::EditWidget>(form(), u"edit");
}

void FormEdit::show(StringView text, StringView purpose)
{
    m_edit->set_text(text);
    // Selecting from 0 to the text's length makes the first typed character replace the whole old
    // text.
    m_edit->set_selection(0, static_cast<int>(m_edit->text().size()));
    show_form(purpose);
    // Typing goes to the field at once, without a tap on it first.
    if (auto* host = skin::TextEntryHost::current())
        host->start(*m_edit);
}

const String& FormEdit::text() const
{
    return m_edit->text();
}

}
