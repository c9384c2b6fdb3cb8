// The name button of the recording and playback screens with its editor:
// the button shows the name the note will get, a tap opens FormEdit over
// the screen with the name selected, and the editor's OK takes the typed
// text as the new name unless it is blank (an empty or all-space name would
// leave the file without a title). The rename itself happens when the
// screen stops the note (retitle).
#pragma once

#include "core/Text.h"
#include "screens/DialogOwner.h"
#include "screens/FormEdit.h"

namespace notes {
class Document;
}
namespace skin {
class ButtonWidget;
}

namespace screens {

class NoteNameField : public DialogOwner {
public:
    NoteNameField(skin::Properties& skin, skin::FormStack& stack);

    // The button that shows the name (again after every skin reload).
    void bind(skin::ButtonWidget& button);
    // The note's own name: shown, and not counted as typed.
    void set(StringView name);
    // The editor's text: a blank text changes nothing; anything else becomes
    // the name, counted as typed.
    void accept(StringView text);
    const String& name() const { return m_name; }
    // The user changed the name since the last set().
    bool typed() const { return m_typed; }
    // Opens the editor over the current screen.
    void edit();
    // Asks the Document to give the current note the name (not when blank).
    void retitle(notes::Document& document);

    FormEdit& editor() { return m_editor; }

    void dialog_confirmed(Dialog& dialog) override;

    static bool is_blank(StringView text);

private:
    void show();

    FormEdit m_editor;
    skin::ButtonWidget* m_button { nullptr };
    String m_name;
    bool m_typed { false };
};

}
