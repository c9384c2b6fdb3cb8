// The main screen's menu tree and what its rows do:
//
//   MainMenu   [About Help Minimize Exit] File Settings Cancel
//   File       DeleteFiles (notes listed) Move (a card and a listed note in
//              main memory) Refresh Cancel
//   Settings   AutoRecord Speaker Format Boost QuickRecord (a button can be
//              assigned) Language (more than one installed) Cancel
//   Format     Mp3Low Mp3Middle Mp3High, "Cancel" back to Settings
//   Boost      BoostOff Boost1 Boost2 Boost3, "Cancel" back to Settings
//
// Every settings action saves the settings and answers with the Settings
// rows, so the menu stays open and only its check marks change. DeleteFiles
// asks first (FormConfirmation) and deletes only the listed notes; Move moves
// the listed notes of main memory to the largest card; a language change
// reloads the skin through SkinReloadForm.
//
// The main screen makes one when it binds its skin and calls open() for its
// menu button:
//
//     m_menu = std::make_unique<screens::MainMenu>(skin, stack, document, languages, *this);
//     ...
//     m_menu->open();
#pragma once

#include "device/HardwareKeys.h"
#include "screens/DialogOwner.h"
#include "screens/FormAbout.h"
#include "screens/FormConfirmation.h"
#include "screens/FormError.h"
#include "screens/FormQuickRecord.h"
#include "screens/MenuController.h"
#include "screens/MenuProvider.h"
#include "screens/SkinReloadForm.h"

namespace notes {
class Document;
}

namespace screens {

class Languages;
class MainMenuHost;

class MainMenu : public MenuProvider, public DialogOwner {
public:
    static constexpr char16_t help_folder[] = u"%app_path%/help/";
    static constexpr char16_t count_macro[] = u"%count%";

    MainMenu(skin::Properties& skin, skin::FormStack& stack, notes::Document& document, Languages& languages,
        MainMenuHost& host, device::HardwareKeys keys = device::HardwareKeys());

    // Opens "MainMenu" over the current screen.
    void open();

    void fill_menu(StringView key, String& caption, MenuElements& elements) override;
    void dialog_confirmed(Dialog& dialog) override;

    // "Move" is offered: there is a card, and a listed note lies in main memory.
    bool can_move() const;
    // Moves the listed notes of main memory to the largest card, in list
    // order; the first failure shows "Sorry_cannot_move_files" and stops.
    // False when a note could not be moved.
    bool move_listed();
    // Deletes the files of the listed notes, last first; a note whose file
    // stays is kept. Then the list goes back to browsing.
    void delete_listed();
    // Opens the help page of the current language; false (logged) when the
    // page is missing, its name is not a plain file name, or it cannot be opened.
    bool open_help();

    MenuController& menu() { return m_menu; }
    FormConfirmation& confirmation() { return m_confirmation; }
    FormError& error() { return m_error; }
    FormQuickRecord& quick_record() { return m_quick_record; }
    FormAbout& about() { return m_about; }
    SkinReloadForm& skin_reload() { return m_reload; }

private:
    void settings_rows(String& caption, MenuElements& elements);
    void file_rows(MenuElements& elements);
    void choice_rows(const std::initializer_list<const char16_t*>& keys, StringView current, bool first_checkable,
        MenuElements& elements);
    bool settings_action(StringView key);
    void toggle_auto_record();
    void ask_delete();
    std::vector<size_t> listed() const;

    notes::Document& m_document;
    Languages& m_languages;
    MainMenuHost& m_host;
    device::HardwareKeys m_keys;
    MenuController m_menu;
    FormConfirmation m_confirmation;
    FormError m_error;
    FormQuickRecord m_quick_record;
    FormAbout m_about;
    SkinReloadForm m_reload;
};

}
