#include "notes/NotesList.h"

#include "core/FileSystem.h"
#include "core/Path.h"
#include "core/VisitedFolders.h"
#include "notes/NotesStorage.h"

namespace notes {

namespace {

// Adds every audio file of a folder and, through on_folder, of all the
// folders below it.
class RebuildVisitor : public os::FolderVisitor {
public:
    explicit RebuildVisitor(NotesList& list)
        : m_list(list)
    {
    }

    bool on_file(const String& path) override
    {
        if (os::is_audio_file(path))
            m_list.add_sorted(NoteEntry::from_file(path));
        return true;
    }

    bool on_folder(const String& path) override
    {
        walk(path);
        return true;
    }

    // Each real folder once, whatever links lead to it again.
    void walk(StringView folder)
    {
        if (m_visited.first_visit(folder))
            os::enum_folder(folder, u"*", u"*", false, *this);
    }

private:
    NotesList& m_list;
    os::VisitedFolders m_visited;
};

}

size_t NotesList::sorted_position(const NoteEntry& key) const
{
    size_t low = 0, high = m_entries.size();
    while (low < high) {
        auto middle = low + (high - low) / 2;
        auto& entry = m_entries[middle];
        if (entry.path == key.path || entry.time <= key.time)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// Entries of the same time may stand in any order, so the key's path is
// looked for through the whole run of entries with its time; stopping at the
// first of them would let a path be listed twice.
size_t NotesList::find(const NoteEntry& key) const
{
    for (auto at = sorted_position(key); at < m_entries.size(); ++at) {
        if (m_entries[at].path == key.path)
            return at;
        if (m_entries[at].time != key.time)
            break;
    }
    return m_entries.size();
}

void NotesList::insert_at(size_t index, NoteEntry entry)
{
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_entries.size())), std::move(entry));
}

void NotesList::remove_at(size_t index)
{
    if (index < m_entries.size())
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

size_t NotesList::add_sorted(NoteEntry entry)
{
    if (find(entry) != m_entries.size())
        return m_entries.size();
    auto at = sorted_position(entry);
    insert_at(at, std::move(entry));
    return at;
}

void NotesList::note_found(StringView path)
{
    if (!os::is_audio_file(path))
        return;
    auto before = m_entries.size();
    auto at = add_sorted(NoteEntry::from_file(path));
    if (m_entries.size() != before)
        notify(event_inserted, static_cast<int>(at));
}

void NotesList::rebuild()
{
    m_entries.clear();
    m_entries.reserve(20);
    RebuildVisitor visitor(*this);
    for (auto& storage : NotesStorage::build_storage_list())
        visitor.walk(storage.path);
    notify(event_rebuilt, 0);
}

bool NotesList::move_note(size_t index, StringView folder)
{
    if (index >= m_entries.size())
        return false;
    auto& entry = m_entries[index];
    auto target = os::unique_file_path(os::name_without_extension(entry.path), folder, os::extension(entry.path));
    if (!os::move_file(entry.path, target))
        return false;
    entry.path = target;
    notify(event_moved, static_cast<int>(index));
    return true;
}

void NotesList::notify(int code, int parameter)
{
    if (m_listener)
        m_listener->on_notes_changed(code, parameter);
}

}
