/*
 * Keeps the note name shown on a bound button: set and accept store the name and redraw the
 * button, the editor's confirmation feeds accept, and retitle passes a non-blank name to the
 * Document. Before bind the name is only stored.
 */
#include "screens/NoteNameField.h"

#include "notes/Document.h"
#include "skin/ButtonWidget.h"

namespace screens {

NoteNameField::NoteNameField(skin::Properties& skin, skin::FormStack& stack)
    : m_editor(skin, stack, *this)
{
}

void NoteNameField::bind(skin::ButtonWidget& button)
{
    m_button = &button;
    show();
}

void NoteNameField::show()
{
    if (m_button)
        m_button->set_text_by_id(u"#text", m_name);
}

void NoteNameField::set(StringView name)
{
    m_name = String(name);
    // A name set by the screen clears the typed mark, so typed() reports only editor input since
    // the last set.
    m_typed = false;
    show();
}

void NoteNameField::accept(StringView text)
{
    if (is_blank(text))
        return;
    m_name = String(text);
    m_typed = true;
    show();
}

void NoteNameField::edit()
{
    m_editor.show(m_name);
}

void NoteNameField::retitle(notes::Document& document)
{
    if (!is_blank(m_name))
        document.retitle(m_name);
}

void NoteNameField::dialog_confirmed(Dialog& dialog)
{
    // Confirmations from any other dialog are ignored.
    if (&dialog == &m_editor)
        accept(m_editor.text());
}

bool NoteNameField::is_blank(StringView text)
{
    for (char16_t c : text) {
        // Spaces, tabs, line breaks and the other separators the retitle
        // turns into nothing or a space.
        if (c > u' ' && c != 0x00A0 && c != 0x1B0A && c != 0x3000 && !(c >= 0x2000 && c <= 0x200B))
            return false;
    }
    return true;
}

}
