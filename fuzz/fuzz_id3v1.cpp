// ID3v1 read on untrusted bytes taken as a file's contents: the last 1000
// bytes are searched as the reader does.
#include "audio/id3/Id3v1Tag.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> file(data, size);
    auto tail = file.subspan(size - std::min(size, audio::Id3v1Tag::search_size));
    audio::Id3v1Tag tag;
    bool found = tag.parse_tail(tail);
    if (found != tag.found())
        std::abort();
    if (found && (tag.title().size() > 30 || tag.artist().size() > 30 || tag.album().size() > 30
            || tag.year().size() > 4 || tag.comment().size() > 30 || tag.track() > 255 || tag.genre() > 255))
        std::abort();
    return 0;
}
