// Texts by key, loaded from a language file (or the keypad letter map). A
// missing key reads as the key itself, so a missing or incomplete language
// degrades to key names, never to empty screens.
#pragma once

#include "core/Text.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

namespace screens {

class Dictionary {
public:
    using Entries = std::map<String, String, std::less<>>; // ordered by 16-bit code units

    // New keys beyond this many are dropped; the program uses a few dozen.
    static constexpr size_t max_entries = 65536;

    // Parses the file into a fresh dictionary; on success it replaces this
    // one's content and remembers the path. On failure (missing, unreadable
    // or absurdly large file) nothing changes and the result is false. Broken
    // lines are skipped, the rest loads; a later entry replaces an earlier
    // one with the same key.
    bool load(StringView path);
    // The same from bytes in memory (always succeeds); the path stays.
    void parse(const uint8_t* data, size_t size);

    // The text of key, or key itself when the dictionary lacks it.
    String text(StringView key) const;
    // The text of key, or fallback when the dictionary lacks it.
    String text(StringView key, StringView fallback) const;
    // The text of key, or nullptr.
    const String* find(StringView key) const;

    const String& path() const { return m_path; }
    const Entries& entries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

private:
    Entries m_entries;
    String m_path;
};

}
