/*
 * Lists a folder once, when the search opens: a visitor stores each file's and subfolder's name
 * with its kind, and has_entry and advance then walk these entries.
 */
#include "notes/FolderSearch.h"

#include "core/FileSystem.h"
#include "core/Path.h"

namespace notes {

namespace {

class EntryCollector : public os::FolderVisitor {
public:
    explicit EntryCollector(std::vector<FolderSearch::Entry>& entries)
        : m_entries(entries)
    {
    }
    bool on_file(const String& path) override
    {
        // Only the name part is kept; the scanner joins it to the folder again.
        m_entries.push_back({ os::file_name_part(path), false });
        return true;
    }
    bool on_folder(const String& path) override
    {
        m_entries.push_back({ os::file_name_part(path), true });
        return true;
    }

private:
    std::vector<FolderSearch::Entry>& m_entries;
};

}

FolderSearch::FolderSearch(StringView folder)
{
    EntryCollector collector(m_entries);
    os::enum_folder(folder, u"*", u"*", false, collector);
}

}
