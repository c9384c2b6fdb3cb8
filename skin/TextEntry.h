// Our own text-entry control: the text of an edit field with its caret and
// selection, typed into from the keyboard's characters and editing keys,
// with cut, copy and paste through a clipboard. A password entry keeps the
// real text and shows one '*' per character; it never gives its text to the
// clipboard. Positions are code-unit indexes that never split a surrogate
// pair.
//
// Key table (Shift and Ctrl are tracked from their own key events):
//
//   key            plain                       with Shift          with Ctrl
//   Left / Right   caret by one character,     extend selection    -
//                  or to the selection's edge
//   Home / End     caret to start / end        extend selection    -
//   Backspace      delete selection, else      as plain            -
//                  the character before
//   Del            delete selection, else      as plain            -
//                  the character after
//   Enter          line feed (multi-line),     as plain            -
//                  not taken (single line)
//   A / C / X / V  (typed as characters)       -                   select all / copy / cut / paste
//   anything else  not taken
#pragma once

#include "core/Text.h"
#include "skin/InputEvent.h"

namespace platform {
class Clipboard;
}

namespace skin {

class TextEntry {
public:
    // Longest text kept; typing or pasting beyond it keeps what fits.
    static constexpr size_t max_length = 4096;

    void set_clipboard(platform::Clipboard* clipboard) { m_clipboard = clipboard; }
    void set_password(bool password) { m_password = password; }
    bool password() const { return m_password; }
    void set_multi_line(bool multi_line) { m_multi_line = multi_line; }
    bool multi_line() const { return m_multi_line; }

    // Replaces the text (cut to max_length, line feeds turned to spaces in a
    // single-line entry); the caret goes to the end, nothing selected.
    void set_text(StringView text);
    const String& text() const { return m_text; }
    // What is shown: the text, or one '*' per character of a password.
    String shown_text() const;

    int caret() const { return m_caret; }
    int selection_start() const { return std::min(m_anchor, m_caret); }
    int selection_end() const { return std::max(m_anchor, m_caret); }
    bool has_selection() const { return m_anchor != m_caret; }
    // Selects [start, end) held to the text; the caret goes to end.
    void set_selection(int start, int end);

    // A typed character (32 and up); true when the text changed.
    bool type(char16_t character);
    // Replaces the selection with text; true when the text changed.
    bool insert(StringView text);
    // An editing key (table above); true when the key was taken.
    bool key(const KeyEvent& event);

    void select_all() { set_selection(0, static_cast<int>(m_text.size())); }
    bool copy();
    bool cut();
    bool paste();

    // Counts every change of text, so a field sees whether a key edited.
    unsigned revision() const { return m_revision; }

    // The shown position of a text position (a password shows one '*' per
    // character, so a surrogate pair is one unit there).
    int shown_index(int index) const;

private:
    int previous_position(int index) const;
    int next_position(int index) const;
    int held(int index) const;
    void erase(int start, int end);
    void move_caret(int to, bool extend);
    String cleaned(StringView text) const;

    String m_text;
    int m_caret { 0 };
    int m_anchor { 0 };
    bool m_password { false };
    bool m_multi_line { false };
    bool m_shift { false };
    bool m_ctrl { false };
    unsigned m_revision { 0 };
    platform::Clipboard* m_clipboard { nullptr };
};

}
