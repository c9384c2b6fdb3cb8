#include "notes/NoteEntry.h"

#include "audio/id3/Id3BufferedFileStream.h"
#include "audio/id3/Id3v2Tag.h"
#include "core/File.h"
#include "core/FileInfo.h"
#include "core/Path.h"

#include <algorithm>

namespace notes {

NoteEntry NoteEntry::from_file(StringView path)
{
    NoteEntry entry;
    entry.path = os::strip_trailing_separator(os::expand_path(path));
    os::FileInfo info(entry.path);
    entry.size_text = size_text_of(static_cast<uint64_t>(std::max<int64_t>(info.size(), 0)));
    entry.time = std::min(info.creation_time(), info.last_write_time());

    // Runs for every note when the list is rebuilt on the user-interface
    // thread: only the three frames shown are read, through a buffer.
    static constexpr std::string_view shown[] = { "TPE1", "TIT2", "TALB" };
    audio::Id3v2Tag tag;
    os::File file(entry.path, os::File::Mode::Read);
    audio::Id3BufferedFileStream stream(file);
    if (file.is_open() && tag.parse_only(stream, shown) > 0) {
        entry.artist = tag.text("TPE1");
        entry.title = tag.text("TIT2");
        entry.album = tag.text("TALB");
    } else {
        entry.title = os::name_without_extension(entry.path);
        entry.album = os::file_name_part(os::strip_trailing_separator(os::folder_part(entry.path)));
    }
    return entry;
}

String NoteEntry::size_text_of(uint64_t size)
{
    constexpr uint64_t kilo = 1024;
    constexpr uint64_t mega = 1048576;
    if (size < kilo)
        return text::number(static_cast<int64_t>(size)) + u"B";
    if (size < mega)
        return text::number(static_cast<int64_t>(size / kilo)) + u"K";
    // The tenths digit divides by 104858, not a tenth of a MiB, and is cut,
    // not rounded, so 1.5 MiB shows as 1.4M.
    return text::number(static_cast<int64_t>(size / mega)) + u"." + text::number(static_cast<int64_t>((size % mega) / 104858)) + u"M";
}

}
