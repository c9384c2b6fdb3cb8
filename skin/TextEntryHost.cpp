/*
 * Tracks which edit field currently receives text input and forwards keys and characters to it,
 * calling the field's entry_started and entry_ended and then the overridable hooks whenever that
 * field changes.
 */
#include "skin/TextEntryHost.h"

#include "skin/EditWidget.h"

namespace skin {
namespace {

// The main window's host (a tool or test may put its own in place for a while).
TextEntryHost* current_host = nullptr;

}

// Each new host becomes current and remembers the previous one, so hosts nest; the destructor
// restores the previous only while this host is still current.
TextEntryHost::TextEntryHost(platform::Clipboard& clipboard) : m_clipboard(clipboard), m_previous(current_host)
{
    current_host = this;
}

TextEntryHost::~TextEntryHost()
{
    end_all();
    if (current_host == this)
        current_host = m_previous;
}

TextEntryHost* TextEntryHost::current() { return current_host; }

void TextEntryHost::start(EditWidget& edit)
{
    if (m_entry == &edit)
        return;
    end_all();
    m_entry = &edit;
    edit.entry_started(*this);
    on_started(edit);
}

void TextEntryHost::end(EditWidget& edit)
{
    if (m_entry != &edit)
        return;
    m_entry = nullptr;
    edit.entry_ended();
    on_ended(edit);
}

void TextEntryHost::end_all()
{
    if (m_entry)
        end(*m_entry);
}

void TextEntryHost::placed(EditWidget& edit)
{
    if (m_entry == &edit)
        on_placed(edit);
}

bool TextEntryHost::key(const KeyEvent& event)
{
    return m_entry && m_entry->entry_key(event);
}

bool TextEntryHost::character(char16_t character)
{
    return m_entry && m_entry->entry_character(character);
}

}
