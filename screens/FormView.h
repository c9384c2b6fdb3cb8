// The playback screen: opens when a note of the main list is tapped, plays
// it, shows its position, the time left, its format and size, seeks and sets
// the volume with two sliders, renames the note, and offers the menu
// "Menu": Delete (then Confirm or Cancel), Append, Send and Cancel.
//
//   closed --show(note)--> shown --btnClose, Confirm, Append that starts--> closed
//
//   event                    function          what happens
//   every frame              frame             position, time left, bar, level
//   btnPlay                  clicked           resume a paused player, else
//                                              play from the start; refresh
//   btnPause                 clicked           pause; refresh
//   btnClose                 clicked           stop, retitle to the name, close
//   btnName / editor's OK    clicked           editor; a blank text keeps the name
//   btnMenu                  clicked           menu "Menu"
//   "Delete"                 fill_menu         stop; rows Confirm (red), Cancel
//   "Confirm"                fill_menu         remove the note, close
//   "Append"                 fill_menu         close only when recording began
//   "Send"                   fill_menu         mail program with the note
//                                              attached; FormError
//                                              "Sorry_cannot_send" when it
//                                              cannot be started
//   pbPosition dragged       slider_moved      bar and player go to the point
//   pbVolume dragged         slider_moved      bar and volume, while playing
//   either released          slider_released   settings saved
//   code 7 while shown       notified          refresh without the name
//   becomes visible, idle    shown             refresh without the name
//
// Binding throws the skin framework's errors when FormView or one of its
// widgets is missing.
#pragma once

#include "notes/DocumentObserver.h"
#include "screens/FormError.h"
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

class FormView : public ScreenFormClient,
                 public skin::ButtonListener,
                 public skin::SkinListener,
                 public MenuProvider,
                 public notes::DocumentObserver {
public:
    static constexpr char16_t form_name[] = u"FormView";
    static constexpr char16_t view_menu[] = u"Menu";
    static constexpr char16_t confirm_key[] = u"Confirm";
    static constexpr char16_t confirm_template[] = u"MenuElementRed";
    static constexpr char16_t mail_program[] = u"%windows%/Tmail.exe";

    // Binds the skin (throws as above), refreshes without the name and
    // registers with the Document and the skin.
    FormView(skin::Properties& skin, skin::FormStack& stack, notes::Document& document);
    ~FormView() override;
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;

    // Refreshes with the current note's name and slides the screen in (the
    // Document already plays the note).
    void show();
    void refresh(bool with_name);
    void close();
    bool is_shown() const;

    // The parameter text that hands path to the mail program.
    static String attach_parameters(StringView path);
    // Starts the mail program with the current note; false (and the error
    // dialog) when it cannot be started.
    bool send();

    skin::Widget& form() { return m_form; }
    MenuController& menu() { return m_menu; }
    NoteNameField& name() { return m_name; }
    FormError& error() { return m_error; }

    // ScreenFormClient
    void frame() override;
    void shown() override;
    void slider_moved(skin::ProgressWidget& bar, double fraction) override;
    void slider_released(skin::ProgressWidget& bar) override;
    // skin::ButtonListener
    void clicked(skin::ButtonWidget& button, skin::Point point) override;
    // skin::SkinListener
    void reload_skin(skin::Properties& skin) override;
    // MenuProvider: "Menu" and its rows.
    void fill_menu(StringView key, String& caption, MenuElements& elements) override;
    // notes::DocumentObserver
    void notified(int32_t code, int32_t parameter) override;

private:
    void bind();
    void update_play_buttons();

    skin::Properties& m_skin;
    skin::FormStack& m_stack;
    notes::Document& m_document;
    ScreenForm m_form { *this };
    MenuController m_menu;
    NoteNameField m_name;
    FormError m_error;
    NoteIcons m_icons;

    skin::ImageWidget* m_icon { nullptr };
    skin::TextWidget* m_artist { nullptr };
    skin::TextWidget* m_elapsed { nullptr };
    skin::TextWidget* m_left { nullptr };
    skin::TextWidget* m_info { nullptr };
    skin::TextWidget* m_size { nullptr };
    skin::ButtonWidget* m_close { nullptr };
    skin::ButtonWidget* m_play { nullptr };
    skin::ButtonWidget* m_pause { nullptr };
    skin::ButtonWidget* m_menu_button { nullptr };
    skin::ButtonWidget* m_name_button { nullptr };
    skin::ButtonWidget* m_volume_button { nullptr };
    skin::ButtonWidget* m_position_button { nullptr };
    skin::ProgressWidget* m_level { nullptr };
    skin::ProgressWidget* m_volume { nullptr };
    skin::ProgressWidget* m_position { nullptr };
};

}
