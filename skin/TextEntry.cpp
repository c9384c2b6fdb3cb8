/*
 * Holds an edit field's text with a caret and an anchor, both code-unit indexes whose minimum and
 * maximum bound the selection, and changes them for typed characters, editing keys and clipboard
 * commands. Incoming text passes through cleaned before it is stored, and positions set from
 * outside pass through held, so caret and anchor stay inside the text and off the middle of a
 * surrogate pair. Edits run through insert or erase, which collapse the selection and bump the
 * revision. key relies on Shift and Ctrl states recorded from earlier key events.
 */
#include "skin/TextEntry.h"

#include "platform/Clipboard.h"

#include <algorithm>

namespace skin {
namespace {

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}

void TextEntry::set_text(StringView text)
{
    String clean = cleaned(text);
    // Only a real change bumps the revision; setting the same text still moves the caret to the
    // end.
    if (clean != m_text) {
        m_text = std::move(clean);
        ++m_revision;
    }
    m_caret = m_anchor = static_cast<int>(m_text.size());
}

String TextEntry::shown_text() const
{
    if (!m_password)
        return m_text;
    return String(static_cast<size_t>(shown_index(static_cast<int>(m_text.size()))), u'*');
}

int TextEntry::shown_index(int index) const
{
    if (!m_password)
        return index;
    int shown = 0;
    for (int i = 0; i < index && i < static_cast<int>(m_text.size()); ++i) {
        // A low surrogate right after a high one finishes a character already counted, while a
        // lone one counts by itself. For 'a' followed by one pair, shown_index(3) is 2.
        if (!is_low_surrogate(m_text[static_cast<size_t>(i)]) || i == 0
            || !is_high_surrogate(m_text[static_cast<size_t>(i - 1)]))
            ++shown;
    }
    return shown;
}

void TextEntry::set_selection(int start, int end)
{
    m_anchor = held(start);
    m_caret = held(end);
}

int TextEntry::held(int index) const
{
    index = std::clamp(index, 0, static_cast<int>(m_text.size()));
    // Never between the halves of a surrogate pair.
    if (index > 0 && index < static_cast<int>(m_text.size()) && is_low_surrogate(m_text[static_cast<size_t>(index)])
        && is_high_surrogate(m_text[static_cast<size_t>(index - 1)]))
        --index;
    return index;
}

int TextEntry::previous_position(int index) const
{
    if (index <= 0)
        return 0;
    // Stepping back one unit and holding lands before a whole pair: from 3 in 'a' plus a pair,
    // index 2 is the pair's low half, so the result is 1.
    --index;
    return held(index);
}

int TextEntry::next_position(int index) const
{
    int n = static_cast<int>(m_text.size());
    if (index >= n)
        return n;
    if (is_high_surrogate(m_text[static_cast<size_t>(index)]) && index + 1 < n
        && is_low_surrogate(m_text[static_cast<size_t>(index + 1)]))
        return index + 2;
    return index + 1;
}

String TextEntry::cleaned(StringView text) const
{
    String out;
    out.reserve(std::min(text.size(), max_length));
    for (char16_t c : text) {
        // Carriage returns vanish, so a pasted CR LF yields one line feed, or one space in a
        // single-line entry; tabs become spaces and other units below 32 are dropped.
        if (c == u'\r')
            continue;
        if (c == u'\n' || c == u'\t') {
            out.push_back(m_multi_line && c == u'\n' ? u'\n' : u' ');
        } else if (c >= 32) {
            out.push_back(c);
        }
    }
    return out;
}

bool TextEntry::type(char16_t character)
{
    // Control characters are refused before cleaned, so a typed tab or line feed does nothing
    // rather than becoming a space.
    if (character < 32)
        return false;
    return insert(StringView(&character, 1));
}

bool TextEntry::insert(StringView text)
{
    String clean = cleaned(text);
    int start = selection_start();
    int end = selection_end();
    // The selection counts as free room because it is about to be replaced: 4090 units with 2
    // selected leave room for 8.
    size_t room = max_length - (m_text.size() - static_cast<size_t>(end - start));
    if (clean.size() > room) {
        clean.resize(room);
        // Do not keep half of a surrogate pair at the cut.
        if (!clean.empty() && is_high_surrogate(clean.back()))
            clean.pop_back();
    }
    // Empty text over a selection deletes it and counts as an edit; over an empty selection it
    // changes nothing.
    if (clean.empty() && start == end)
        return false;
    m_text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), clean);
    m_caret = m_anchor = start + static_cast<int>(clean.size());
    ++m_revision;
    return true;
}

void TextEntry::erase(int start, int end)
{
    if (end <= start)
        return;
    m_text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    m_caret = m_anchor = start;
    ++m_revision;
}

void TextEntry::move_caret(int to, bool extend)
{
    m_caret = held(to);
    if (!extend)
        m_anchor = m_caret;
}

bool TextEntry::copy()
{
    // A password entry never copies, and since cut goes through copy it never cuts either.
    if (m_password || !m_clipboard || !has_selection())
        return false;
    m_clipboard->set_text(StringView(m_text).substr(static_cast<size_t>(selection_start()),
        static_cast<size_t>(selection_end() - selection_start())));
    return true;
}

bool TextEntry::cut()
{
    if (!copy())
        return false;
    erase(selection_start(), selection_end());
    return true;
}

bool TextEntry::paste()
{
    if (!m_clipboard)
        return false;
    return insert(m_clipboard->text());
}

bool TextEntry::key(const KeyEvent& event)
{
    if (event.code == KeyCode::Shift) {
        m_shift = event.down;
        return false;
    }
    if (event.code == KeyCode::Ctrl) {
        m_ctrl = event.down;
        return false;
    }
    // Enter is taken only in a multi-line entry, so a single-line field leaves it to the form; the
    // letters are taken only while Ctrl is held.
    bool editing = event.code == KeyCode::Left || event.code == KeyCode::Right || event.code == KeyCode::Home
        || event.code == KeyCode::End || event.code == KeyCode::Backspace || event.code == KeyCode::Del
        || (event.code == KeyCode::Enter && m_multi_line);
    bool command = m_ctrl
        && (event.code == letter_key('A') || event.code == letter_key('C') || event.code == letter_key('X')
            || event.code == letter_key('V'));
    if (!editing && !command)
        return false;
    if (!event.down)
        return true; // the release of a key this entry took

    switch (event.code) {
    case KeyCode::Left:
        // Without Shift an existing selection collapses to its edge instead of moving a further
        // step.
        if (has_selection() && !m_shift)
            move_caret(selection_start(), false);
        else
            move_caret(previous_position(m_caret), m_shift);
        break;
    case KeyCode::Right:
        if (has_selection() && !m_shift)
            move_caret(selection_end(), false);
        else
            move_caret(next_position(m_caret), m_shift);
        break;
    case KeyCode::Home:
        move_caret(0, m_shift);
        break;
    case KeyCode::End:
        move_caret(static_cast<int>(m_text.size()), m_shift);
        break;
    case KeyCode::Backspace:
        if (has_selection())
            erase(selection_start(), selection_end());
        else
            erase(previous_position(m_caret), m_caret);
        break;
    case KeyCode::Del:
        if (has_selection())
            erase(selection_start(), selection_end());
        else
            erase(m_caret, next_position(m_caret));
        break;
    case KeyCode::Enter:
        insert(u"\n");
        break;
    default:
        // Only the Ctrl letters reach here; their results are ignored and the key still counts as
        // taken.
        if (event.code == letter_key('A'))
            select_all();
        else if (event.code == letter_key('C'))
            copy();
        else if (event.code == letter_key('X'))
            cut();
        else if (event.code == letter_key('V'))
            paste();
        break;
    }
    return true;
}

}
