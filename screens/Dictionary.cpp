/*
 * Loads key-to-text maps through LanguageFileReader into an EntrySink. Only after a complete read
 * is the sink's map swapped into the dictionary, so a failed load keeps the old texts.
 */
#include "screens/Dictionary.h"

#include "core/Log.h"
#include "screens/LanguageFile.h"

namespace screens {

namespace {

// Keeps the entries of one file, the later of two equal keys winning.
class EntrySink : public LanguageFileReader::Sink {
public:
    void on_entry(String&& key, String&& text, uint64_t) override
    {
        // A repeated key replaces its text even when the map is full, since it adds no entry.
        auto found = m_entries.find(key);
        if (found != m_entries.end()) {
            found->second = std::move(text);
            return;
        }
        // Once max_entries is reached, a new key is only counted in m_dropped, which load()
        // reports in the log.
        if (m_entries.size() >= Dictionary::max_entries) {
            ++m_dropped;
            return;
        }
        m_entries.emplace(std::move(key), std::move(text));
    }

    Dictionary::Entries m_entries;
    uint64_t m_dropped { 0 };
};

}

bool Dictionary::load(StringView path)
{
    EntrySink sink;
    if (!LanguageFileReader::read_file(path, sink)) {
        os::get_log() << "Dictionary::load failed " << path << "\n";
        return false;
    }
    os::get_log() << "Dictionary::load " << path << " entries=" << sink.m_entries.size() << "\n";
    if (sink.m_dropped != 0)
        os::get_log() << "Dictionary::load dropped " << sink.m_dropped << " keys beyond " << max_entries << "\n";
    m_entries = std::move(sink.m_entries);
    m_path = String(path);
    return true;
}

void Dictionary::parse(const uint8_t* data, size_t size)
{
    EntrySink sink;
    LanguageFileReader reader(sink);
    reader.feed(data, size);
    reader.finish();
    m_entries = std::move(sink.m_entries);
}

String Dictionary::text(StringView key) const
{
    // The key serves as its own fallback.
    return text(key, key);
}

String Dictionary::text(StringView key, StringView fallback) const
{
    auto found = find(key);
    return found ? *found : String(fallback);
}

const String* Dictionary::find(StringView key) const
{
    // The transparent comparator lets a StringView be looked up without first building a String.
    auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

}
