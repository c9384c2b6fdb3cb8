// Told of every change of the notes list, with the Document's event codes
// (0 rebuilt, 1 inserted, 3 moved) and the index concerned.
#pragma once

namespace notes {

class NotesListListener {
public:
    virtual ~NotesListListener() = default;
    virtual void on_notes_changed(int code, int parameter) = 0;
};

}
