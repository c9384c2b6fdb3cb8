// The application's text entry: at most one edit field at a time is the
// text-entry field, which gets the typed characters and the editing keys
// before the form does, and draws its caret and selection. The main window
// makes one host and keeps it for its life (it is the process's current
// host while it lives); it may override the hooks to adapt the screen when
// text entry starts, ends or the field moves. Without a host, edit fields
// show their text but cannot be typed into.
//
//   idle --start(edit)--> entering(edit) --end(edit), edit hidden or gone--> idle
//                              | start(other): ends edit first
#pragma once

#include "skin/InputEvent.h"

namespace platform {
class Clipboard;
}

namespace skin {

class EditWidget;

class TextEntryHost {
public:
    explicit TextEntryHost(platform::Clipboard& clipboard);
    virtual ~TextEntryHost();
    TextEntryHost(const TextEntryHost&) = delete;
    TextEntryHost& operator=(const TextEntryHost&) = delete;

    // The host of the process, or none.
    static TextEntryHost* current();

    EditWidget* entry() const { return m_entry; }
    platform::Clipboard& clipboard() { return m_clipboard; }

    // Makes edit the text-entry field (ending another one first).
    void start(EditWidget& edit);
    // Ends text entry when edit is the field; nothing otherwise.
    void end(EditWidget& edit);
    void end_all();
    // The field moved or changed size.
    void placed(EditWidget& edit);

    // Offered first by the form stack: true when the field took it.
    bool key(const KeyEvent& event);
    bool character(char16_t character);

protected:
    virtual void on_started(EditWidget&) { }
    virtual void on_ended(EditWidget&) { }
    virtual void on_placed(EditWidget&) { }

private:
    platform::Clipboard& m_clipboard;
    EditWidget* m_entry { nullptr };
    TextEntryHost* m_previous { nullptr };
};

}
