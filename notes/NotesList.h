// All notes known to the program, newest first, one entry per path. Changed
// only on the user-interface thread; each change is told to the listener.
#pragma once

#include "notes/NoteEntry.h"
#include "notes/NotesListListener.h"

#include <vector>

namespace notes {

class NotesList {
public:
    static constexpr int event_rebuilt = 0;
    static constexpr int event_inserted = 1;
    static constexpr int event_moved = 3;

    explicit NotesList(NotesListListener* listener = nullptr)
        : m_listener(listener)
    {
    }

    void set_listener(NotesListListener* listener) { m_listener = listener; }

    const std::vector<NoteEntry>& entries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }
    const NoteEntry& operator[](size_t index) const { return m_entries[index]; }

    // Where the entry belongs: the first entry with its path or not newer
    // than it, found by bisection.
    size_t sorted_position(const NoteEntry& key) const;
    // Index of the entry with the key's path at its sorted place (among the
    // entries of its time), or size().
    size_t find(const NoteEntry& key) const;
    size_t find(StringView path) const { return find(NoteEntry::from_file(path)); }
    void insert_at(size_t index, NoteEntry entry);
    void remove_at(size_t index);
    // Inserts the entry at its sorted place unless its path is listed there;
    // returns the index, or size() when nothing was inserted. No event.
    size_t add_sorted(NoteEntry entry);

    // Adds an audio file (".mp3" or ".wav", any case) found on disk and sends
    // event 1 with its index; other files and listed paths are left alone.
    void note_found(StringView path);
    // Lists every audio file below every storage's notes folder afresh, then
    // sends event 0.
    void rebuild();
    // Moves the note's file into folder under a free name; on success the
    // entry takes the new path and event 3 is sent. False when the file could
    // not be moved.
    bool move_note(size_t index, StringView folder);

private:
    void notify(int code, int parameter);

    std::vector<NoteEntry> m_entries;
    NotesListListener* m_listener { nullptr };
};

}
