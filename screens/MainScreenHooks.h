// What the main screen asks of the screens it leads to: the menus, the
// recording and playback screens and the dialogs register here as they are
// built. Every call has a do-nothing default, so until a screen exists its
// action does only its Document part.
#pragma once

#include "core/Text.h"

namespace screens {

class MainScreenHooks {
public:
    virtual ~MainScreenHooks() = default;
    // btnMenu: open the named menu ("MainMenu") over the main screen.
    virtual void open_menu(StringView name) { (void)name; }
    // A recording began or its screen is needed: refresh the recording
    // screen (with its name field when refresh_name) and switch to it.
    virtual void show_recording(bool refresh_name) { (void)refresh_name; }
    // The Document has opened note_index for playback: prepare the playback
    // screen for it and switch to it.
    virtual void show_view(int note_index) { (void)note_index; }
    // Open the error dialog over the current screen with this text.
    virtual void show_error(StringView text) { (void)text; }
};

}
