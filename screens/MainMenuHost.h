// What the main menu needs of the main screen that opens it.
#pragma once

#include <cstddef>
#include <vector>

namespace screens {

class MainMenuHost {
public:
    virtual ~MainMenuHost() = default;
    // Indexes into the Document's notes of the notes the main list shows, in
    // the list's order (the Document's order).
    virtual std::vector<size_t> visible_notes() const = 0;
    // Back to browsing: the keypad filter is cleared and every note listed
    // (after the listed notes were deleted).
    virtual void close_filter() = 0;
    // Minimises the program's window.
    virtual void minimize() = 0;
    // Ends the program; recording and playback have been stopped already.
    virtual void quit() = 0;
};

}
