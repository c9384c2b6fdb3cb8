// "edit": a text field the user types into. A press on it makes it the
// application's text-entry field (TextEntryHost) and puts the caret at the
// press; dragging selects. While it is the field it draws its caret and
// selection and takes the editing keys and typed characters (TextEntry:
// caret, selection, clipboard); it also takes the keys that type characters,
// so that a button bound to a letter does not fire while the user types.
// Hiding it ends text entry; moving it tells the host. A password field
// shows one '*' per character; text() is always the real text.
//
// Properties: those of "text" and "background_color" (colour, default
// black), filled behind the text.
#pragma once

#include "skin/TextEntry.h"
#include "skin/TextWidget.h"
#include "skin/WidgetListener.h"

namespace skin {

class EditWidget;
class TextEntryHost;

class EditListener : public WidgetListener {
public:
    virtual void text_changed(EditWidget&) { }
    virtual void entry_ended(EditWidget&) { }
};

class EditWidget : public TextWidget {
public:
    ~EditWidget() override;

    void load(const Properties& skin, NodeRecord record) override;

    // Does nothing when text is the current text; otherwise shows it and
    // tells the listener.
    void set_text(StringView text) override;
    void set_password(bool password);
    bool password() const { return m_entry.password(); }
    // Selects [start, end) (held to the text).
    void set_selection(int start, int end);
    const TextEntry& entry() const { return m_entry; }
    Color background_color() const { return m_background; }
    bool entering() const { return m_host != nullptr; }

    bool pointer(const PointerEvent& event) override;
    bool pointer_move(const PointerEvent& event) override;
    void layout_vertical() override;

    // From the host.
    void entry_started(TextEntryHost& host);
    void entry_ended();
    bool entry_key(const KeyEvent& event);
    bool entry_character(char16_t character);

    // The text position nearest to x on the line at y (form coordinates).
    int position_at(Point point);

protected:
    void draw(RenderSurface& canvas, Point origin) override;
    StringView drawn_text() const override { return m_shown; }
    void shown_changed(bool shown) override;

private:
    // After any change of the entry: mirror its text, repaint, tell the listener.
    void entry_changed(unsigned revision_before);
    // Left end of line i's text, relative to the widget's left edge.
    int line_left(const TextLine& line);
    int extent_before(int shown_index);
    void keep_caret_in_view();
    EditListener* edit_listener() const;

    TextEntry m_entry;
    String m_shown;
    Color m_background { 0, 0, 0, 255 };
    TextEntryHost* m_host { nullptr };
    int m_scroll { 0 }; // pixels the single line is moved left to show the caret
    bool m_selecting { false };
};

}
