// tellmark-audio tag FILE [--set ID=TEXT ...]: shows a file's ID3v2 frames and
// ID3v1 fields, or rewrites text frames inside the tag's present size so the
// audio after it stays where it is.
#include "audio/id3/Id3MemoryStream.h"
#include "audio/id3/Id3v1Tag.h"
#include "audio/id3/Id3v2Tag.h"
#include "core/Text.h"
#include "platform/HostFile.h"
#include "tools/tellmark-audio/Command.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

using audio::Id3v2Tag;

using platform::HostFile;

// The tool works on files of the host, named as the shell names them.
class HostFileStream : public audio::Id3Stream {
public:
    explicit HostFileStream(HostFile& file)
        : m_file(file)
    {
    }
    // Negative results from HostFile become 0 bytes transferred, so callers never see a negative
    // count.
    size_t read(uint8_t* buffer, size_t size) override
    {
        auto done = m_file.read(buffer, static_cast<int64_t>(size));
        return done > 0 ? static_cast<size_t>(done) : 0;
    }
    size_t write(const uint8_t* data, size_t size) override
    {
        auto done = m_file.write(data, static_cast<int64_t>(size));
        return done > 0 ? static_cast<size_t>(done) : 0;
    }

private:
    HostFile& m_file;
};

// Looks for a v1 tag in the last search_size bytes, or in the whole file if it is shorter. If the
// seek or read fails, the returned tag is left unparsed.
audio::Id3v1Tag read_v1(HostFile& file)
{
    audio::Id3v1Tag tag;
    auto size = file.size();
    auto count = std::min<int64_t>(std::max<int64_t>(size, 0), audio::Id3v1Tag::search_size);
    std::vector<uint8_t> tail(static_cast<size_t>(count));
    if (count > 0 && file.seek(size - count) && file.read(tail.data(), count) == count)
        tag.parse_tail(tail);
    return tag;
}

// Accepts four characters, a leading 'T', then uppercase letters or digits. "TIT2" passes; "tit2",
// "TXT" and "TIT-" do not.
bool is_text_frame_id(const std::string& id)
{
    return id.size() == 4 && id[0] == 'T'
        && std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

void print_v2(const Id3v2Tag& tag, uint32_t size)
{
    if (size == 0) {
        std::printf("no ID3v2 tag\n");
        return;
    }
    std::printf("ID3v2.%d tag, %u bytes\n", tag.version(), size);
    for (auto& frame : tag.frames()) {
        // Only the APIC frame that find() returns gets its picture details. Any other APIC frame
        // falls to the byte-count branch.
        if (frame.id == "APIC" && tag.picture() && &frame == tag.find("APIC")) {
            auto picture = *tag.picture();
            std::printf("APIC %s %zu bytes\n", picture.mime.c_str(), picture.size);
        } else if (!frame.id.empty() && frame.id[0] == 'T') {
            std::printf("%s %s\n", frame.id.c_str(), text::to_utf8(Id3v2Tag::decode_text(frame.data)).c_str());
        } else {
            std::printf("%s (%zu bytes)\n", frame.id.c_str(), frame.data.size());
        }
    }
}

void print_v1(const audio::Id3v1Tag& tag)
{
    if (!tag.found()) {
        std::printf("no ID3v1 tag\n");
        return;
    }
    std::printf("ID3v1 tag\n");
    std::printf("title: %s\n", text::to_utf8(tag.title()).c_str());
    std::printf("artist: %s\n", text::to_utf8(tag.artist()).c_str());
    std::printf("album: %s\n", text::to_utf8(tag.album()).c_str());
    std::printf("year: %s\n", text::to_utf8(tag.year()).c_str());
    std::printf("comment: %s\n", text::to_utf8(tag.comment()).c_str());
    if (tag.track() != 0)
        std::printf("track: %d\n", tag.track());
    std::printf("genre: %d\n", tag.genre());
}

int show(const std::string& name)
{
    HostFile file(name, HostFile::Mode::Read);
    if (!file.is_open()) {
        std::fprintf(stderr, "tellmark-audio: cannot open %s\n", name.c_str());
        return 1;
    }
    HostFileStream stream(file);
    Id3v2Tag tag;
    // A return of 0 means no v2 tag was found, which print_v2 reports.
    auto size = tag.parse(stream);
    print_v2(tag, size);
    print_v1(read_v1(file));
    return 0;
}

int set_frames(const std::string& name, const std::vector<std::pair<std::string, String>>& changes)
{
    HostFile file(name, HostFile::Mode::Read);
    if (!file.is_open()) {
        std::fprintf(stderr, "tellmark-audio: cannot open %s\n", name.c_str());
        return 1;
    }
    HostFileStream in(file);
    Id3v2Tag tag;
    auto size = tag.parse(in);
    auto file_size = file.size();
    // The read handle is closed here because the rewrite below reopens the file in Update mode.
    file.close();
    if (size == 0) {
        std::fprintf(stderr, "tellmark-audio: %s has no ID3v2 tag to rewrite in place; file left unchanged\n", name.c_str());
        return 1;
    }
    if (tag.version() != 3 && tag.version() != 4) {
        std::fprintf(stderr, "tellmark-audio: %s has an ID3v2.%d tag, which cannot be rewritten; file left unchanged\n",
            name.c_str(), tag.version());
        return 1;
    }
    // A declared tag size beyond the file's end means the tag is truncated, so it is not
    // rewritten.
    if (size > file_size) {
        std::fprintf(stderr, "tellmark-audio: the tag of %s is cut short; file left unchanged\n", name.c_str());
        return 1;
    }
    for (auto& [id, value] : changes)
        tag.set_text_frame(id, value);

    // The tag is built in memory first, so a tag that does not fit never
    // touches the file.
    audio::Id3MemoryStream bytes;
    // The old size is passed as the tag's required length. Writing fails when the header plus
    // frames exceed it, and the message reports both figures.
    if (!tag.write(bytes, size)) {
        std::fprintf(stderr, "tellmark-audio: the frames need %llu bytes but the tag of %s holds %u; file left unchanged\n",
            static_cast<unsigned long long>(tag.frames_size() + Id3v2Tag::header_size), name.c_str(), size);
        return 1;
    }
    // Only the tag bytes are written from offset 0. Because the new tag has the old length, the
    // audio after it keeps its offset.
    HostFile out(name, HostFile::Mode::Update);
    auto length = static_cast<int64_t>(bytes.bytes().size());
    // sync() is part of the success test, so a flush failure is reported too.
    if (!out.is_open() || !out.seek(0) || out.write(bytes.bytes().data(), length) != length || !out.sync()) {
        std::fprintf(stderr, "tellmark-audio: writing the tag of %s failed\n", name.c_str());
        return 1;
    }
    return 0;
}

constexpr char usage_line[] = "tag FILE [--set ID=TEXT ...]";

int usage()
{
    std::fprintf(stderr, "usage: tellmark-audio %s\n", usage_line);
    return 2;
}

// The accepted forms are "FILE", which shows the tags, and "FILE --set ID=TEXT ...", which needs
// at least one change.
int run(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return usage();
    if (arguments.size() == 1)
        return show(arguments[0]);
    if (arguments[1] != "--set" || arguments.size() < 3)
        return usage();
    std::vector<std::pair<std::string, String>> changes;
    for (size_t i = 2; i < arguments.size(); ++i) {
        auto& change = arguments[i];
        // The split is at the first '=', so "TIT2=a=b" sets TIT2 to "a=b". With no '=', substr
        // takes the whole argument, and the npos test rejects it.
        auto equals = change.find('=');
        auto id = change.substr(0, equals);
        if (equals == std::string::npos || !is_text_frame_id(id)) {
            std::fprintf(stderr, "tellmark-audio: '%s' is not ID=TEXT with a text frame id such as TIT2\n", change.c_str());
            return 2;
        }
        // Changes keep their command-line order and are applied in that order by set_frames.
        changes.emplace_back(id, text::from_utf8(change.substr(equals + 1)));
    }
    return set_frames(arguments[0], changes);
}

// Registered during static initialisation under the name "tag".
tool::CommandRegistration registration({ "tag", usage_line, run });

}
