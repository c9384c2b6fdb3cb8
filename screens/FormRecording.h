// The recording screen: shown while a note or a call is recorded. It shows
// the running time, the time left on the storage, the file's size, the
// format, the input level and the voice-activation threshold, and lets the
// user pause and resume, name the note, choose the boost, switch the
// speakerphone during a call and stop.
//
//   closed --show(), a recording runs--> shown
//   shown  --btnClose / code 7 / a frame with no recording--> closed
//   shown  --btnName, btnBoost--> covered by the editor or the menu --> shown
//
//   event                   function          what happens
//   show (codes 4, 5)       show              refresh, slide in; closes at
//                                             once when nothing records
//   every frame             frame             elapsed, time left, level, size
//   btnPause / btnResume    clicked           Document pauses / resumes
//   btnClose                clicked           stop, then retitle to the name
//   btnName                 clicked           editor over the screen
//   editor's btnOk          dialog_confirmed  the name changes (not blank)
//   btnBoost                clicked           menu "Boost"
//   Boost row               fill_menu         boost stored, saved, refresh
//   btnSpeakerOn / Off      clicked           "Speaker" stored, applied to a
//                                             call under way, saved
//   pbVAS dragged           slider_moved      threshold follows the stylus
//   pbVAS released          slider_released   settings saved
//   code 6                  notified          pause buttons follow
//   code 7 while shown      notified          closes (keeping a typed name)
//   code 8                  notified          speaker widgets follow
//
// A name typed before the recording ended by itself (the call was hung up,
// the card pulled) is still given to the note as the screen closes. Binding
// throws the skin framework's errors when FormRecording or one of its
// widgets is missing.
#pragma once

#include "notes/DocumentObserver.h"
#include "screens/MenuController.h"
#include "screens/MenuProvider.h"
#include "screens/NoteIcons.h"
#include "screens/NoteNameField.h"
#include "screens/ScreenForm.h"
#include "skin/ButtonListener.h"
#include "skin/Properties.h"

namespace notes {
class Document;
}
namespace skin {
class ButtonWidget;
class FormStack;
class ImageWidget;
class ProgressWidget;
class TextWidget;
}

namespace screens {

class FormRecording : public ScreenFormClient,
                      public skin::ButtonListener,
                      public skin::SkinListener,
                      public MenuProvider,
                      public notes::DocumentObserver {
public:
    static constexpr char16_t form_name[] = u"FormRecording";
    static constexpr char16_t boost_menu[] = u"Boost";

    // Binds the skin (throws as above), refreshes without the name and
    // registers with the Document and the skin.
    FormRecording(skin::Properties& skin, skin::FormStack& stack, notes::Document& document);
    ~FormRecording() override;
    FormRecording(const FormRecording&) = delete;
    FormRecording& operator=(const FormRecording&) = delete;

    // Refreshes (with the note's name when with_name) and brings the screen
    // up; does nothing but close it when no recording runs.
    void show(bool with_name);
    void refresh(bool with_name);
    void close();
    bool is_shown() const;

    skin::Widget& form() { return m_form; }
    MenuController& menu() { return m_menu; }
    // The name the note gets when the recording stops, and its editor.
    NoteNameField& name() { return m_name; }

    // ScreenFormClient
    void frame() override;
    void shown() override;
    void slider_moved(skin::ProgressWidget& bar, double fraction) override;
    void slider_released(skin::ProgressWidget& bar) override;
    // skin::ButtonListener
    void clicked(skin::ButtonWidget& button, skin::Point point) override;
    // skin::SkinListener
    void reload_skin(skin::Properties& skin) override;
    // MenuProvider: "Boost" and its rows.
    void fill_menu(StringView key, String& caption, MenuElements& elements) override;
    // notes::DocumentObserver
    void notified(int32_t code, int32_t parameter) override;

private:
    void bind();
    void update_pause_buttons();
    void update_speaker();
    void set_speaker(bool on);
    // Gives the note a name the user typed, once the recording is over.
    void keep_typed_name();

    skin::Properties& m_skin;
    skin::FormStack& m_stack;
    notes::Document& m_document;
    ScreenForm m_form { *this };
    MenuController m_menu;
    NoteNameField m_name;
    bool m_closing { false };

    skin::ImageWidget* m_icon { nullptr };
    skin::Widget* m_speaker { nullptr };
    skin::TextWidget* m_artist { nullptr };
    skin::TextWidget* m_elapsed { nullptr };
    skin::TextWidget* m_left { nullptr };
    skin::TextWidget* m_info { nullptr };
    skin::TextWidget* m_size { nullptr };
    skin::ButtonWidget* m_name_button { nullptr };
    skin::ButtonWidget* m_close { nullptr };
    skin::ButtonWidget* m_pause { nullptr };
    skin::ButtonWidget* m_resume { nullptr };
    skin::ButtonWidget* m_boost { nullptr };
    skin::Widget* m_boost_on { nullptr };
    skin::ButtonWidget* m_speaker_on { nullptr };
    skin::ButtonWidget* m_speaker_off { nullptr };
    skin::ButtonWidget* m_vas_button { nullptr };
    skin::ProgressWidget* m_level { nullptr };
    skin::ProgressWidget* m_vas { nullptr };
    NoteIcons m_icons;
};

}
