// Reading the three listed frames of a note whose ID3 tag is 22 MB of
// one-byte frames, as the notes list does for every note on the user-
// interface thread: the list's read (only the shown frames, through a
// buffer) against a full parse of every frame straight from the file.
#include "audio/id3/Id3FileStream.h"
#include "audio/id3/Id3v2Tag.h"
#include "core/File.h"
#include "notes/NoteEntry.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct HugeTagNote {
    HugeTagNote()
    {
        root = std::filesystem::temp_directory_path() / "tellmark-bench-id3";
        std::filesystem::create_directories(root);
        setenv("TELLMARK_DEVICE", root.c_str(), 1);
        setenv("TELLMARK_CARDS", "", 1);
        auto frame = [](const char* id, const std::string& data) {
            const auto n = static_cast<uint32_t>(data.size());
            return std::string(id, 4) + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + std::string(2, '\0') + data;
        };
        std::string body;
        const std::string tiny = frame("PRIV", "x");
        body.reserve(22u << 20);
        while (body.size() < (22u << 20))
            body += tiny;
        body += frame("TIT2", std::string(1, '\0') + "title") + frame("TPE1", std::string(1, '\0') + "artist")
            + frame("TALB", std::string(1, '\0') + "album");
        const auto n = static_cast<uint32_t>(body.size());
        std::ofstream(root / "note.mp3", std::ios::binary)
            << std::string("ID3\x03\x00\x00", 6) << char((n >> 21) & 0x7F) << char((n >> 14) & 0x7F)
            << char((n >> 7) & 0x7F) << char(n & 0x7F) << body << std::string(4096, '\x55');
    }
    ~HugeTagNote() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

void BM_NoteEntryOfHugeTag(benchmark::State& state)
{
    HugeTagNote note;
    for (auto _ : state) {
        auto entry = notes::NoteEntry::from_file(u"\\note.mp3");
        if (entry.title != u"title")
            state.SkipWithError("wrong title");
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_NoteEntryOfHugeTag)->Unit(benchmark::kMillisecond);

void BM_FullParseOfHugeTag(benchmark::State& state)
{
    HugeTagNote note;
    for (auto _ : state) {
        os::File file(u"\\note.mp3", os::File::Mode::Read);
        audio::Id3FileStream stream(file);
        audio::Id3v2Tag tag;
        benchmark::DoNotOptimize(tag.parse(stream));
        if (tag.text("TIT2") != u"title")
            state.SkipWithError("wrong title");
    }
}
BENCHMARK(BM_FullParseOfHugeTag)->Unit(benchmark::kMillisecond)->Iterations(2);

}
