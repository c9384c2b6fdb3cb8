/*
 * An acknowledge-only dialog with no owner. bound() finds "text", and show() fills it and opens
 * the dialog with an empty purpose.
 */
#include "screens/FormError.h"

#include "skin/TextWidget.h"

namespace screens {

FormError::FormError(skin::Properties& skin, skin::FormStack& stack)
    : Dialog(skin, stack, nullptr, form_name, { u"btnClose" }, {})
{
    bound();
}

void FormError::bound()
{
    m_text = &skin::find_or_throw<skin::TextWidget>(form(), u"text");
}

void FormError::show(StringView text)
{
    m_text->set_text(text);
    show_form({});
}

const String& FormError::text() const
{
    return m_text->text();
}

}
