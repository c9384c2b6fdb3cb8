// The menus, dialogs and screens the main screen leads to, joined to it: its
// menu button opens the main menu, its error notifications open the error
// dialog, a recording brings up the recording screen and a tapped note the
// playback screen; the menu reads the main screen's list and asks the
// program's window to minimise or the program to end. The start-up controller makes
// one after the main screen and hands it to the screen as its hooks.
#pragma once

#include "screens/FormRecording.h"
#include "screens/FormView.h"
#include "screens/Languages.h"
#include "screens/MainMenu.h"
#include "screens/MainMenuHost.h"
#include "screens/MainScreenHooks.h"

class Application;

namespace screens {

class Dictionary;
class FormMain;

class MainScreenMenus : public MainScreenHooks, public MainMenuHost {
public:
    MainScreenMenus(skin::Properties& skin, notes::Document& document, Dictionary& language, FormMain& main,
        Application& application);

    MainMenu& menu() { return m_menu; }
    FormRecording& recording() { return m_recording; }
    FormView& view() { return m_view; }

    // MainScreenHooks
    void open_menu(StringView name) override;
    void show_error(StringView text) override;
    void show_recording(bool refresh_name) override;
    void show_view(int note_index) override;
    // MainMenuHost
    std::vector<size_t> visible_notes() const override;
    void close_filter() override;
    void minimize() override;
    void quit() override;

private:
    FormMain& m_main;
    Application& m_application;
    Languages m_languages;
    MainMenu m_menu;
    FormRecording m_recording;
    FormView m_view;
};

}
