// An open search of one folder: its files and subfolders ("." and ".."
// excluded), taken one at a time. The entries are read when the search opens.
#pragma once

#include "core/Text.h"

#include <vector>

namespace notes {

class FolderSearch {
public:
    struct Entry {
        String name;
        bool is_directory { false };
    };

    // Opens the search; has_entry() is false at once when the folder cannot
    // be read or is empty.
    explicit FolderSearch(StringView folder);

    bool has_entry() const { return m_index < m_entries.size(); }
    // The current entry's name (not its path) and kind; only while has_entry().
    const String& name() const { return m_entries[m_index].name; }
    bool is_directory() const { return m_entries[m_index].is_directory; }
    void advance() { ++m_index; }

private:
    std::vector<Entry> m_entries;
    size_t m_index { 0 };
};

}
