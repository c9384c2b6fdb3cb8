// Language files and the keypad map come from the program folder, where
// anyone may drop one. The reader must hold its invariants on any bytes: keys
// are never empty and hold no blank, "=" or line end, texts hold no line end,
// no line exceeds the limit, and reading in pieces gives what reading whole does.
#include "screens/Dictionary.h"
#include "screens/LanguageFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Record {
    std::vector<std::pair<String, String>> entries;
    std::vector<std::pair<int, uint64_t>> problems;
    bool operator==(const Record&) const = default;
};

class Recorder : public screens::LanguageFileReader::Sink {
public:
    void on_entry(String&& key, String&& text, uint64_t) override
    {
        if (key.empty() || key.find_first_of(u" \t\r\n=") != String::npos
            || text.find_first_of(u"\r\n") != String::npos
            || key.size() + text.size() > screens::LanguageFileReader::max_line_length)
            std::abort();
        m_record.entries.emplace_back(std::move(key), std::move(text));
    }
    void on_problem(const screens::LanguageFileProblem& problem) override
    {
        problem.message();
        m_record.problems.emplace_back(static_cast<int>(problem.kind), problem.line);
    }
    Record m_record;
};

Record read(const uint8_t* data, size_t size, size_t piece)
{
    Recorder recorder;
    screens::LanguageFileReader reader(recorder);
    for (size_t at = 0; at < size; at += piece)
        reader.feed(data + at, std::min(piece, size - at));
    reader.finish();
    return recorder.m_record;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto whole = read(data, size, size ? size : 1);
    const size_t piece = size ? data[0] % 7 + 1 : 1;
    if (read(data, size, piece) != whole)
        std::abort();
    screens::Dictionary dictionary;
    dictionary.parse(data, size);
    if (dictionary.size() > whole.entries.size() || dictionary.size() > screens::Dictionary::max_entries)
        std::abort();
    for (auto& [key, text] : whole.entries)
        if (!dictionary.find(key))
            std::abort();
    return 0;
}
