// ID3v2 parse on untrusted bytes, then what the program does with a parsed
// tag: read its texts and picture, read only the listed frames as the notes
// list does, set a title and rewrite the tag in place.
#include "audio/id3/Id3MemoryStream.h"
#include "audio/id3/Id3v2Tag.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    audio::Id3MemoryStream input(data, size);
    audio::Id3v2Tag tag;
    auto tag_size = tag.parse(input);
    if (input.position() > size)
        std::abort();
    for (auto& frame : tag.frames())
        (void)audio::Id3v2Tag::decode_text(frame.data);
    // The notes list reads only the frames it shows, skipping the others:
    // it must see the same texts and the same tag size.
    {
        static constexpr std::string_view shown[] = { "TPE1", "TIT2", "TALB" };
        audio::Id3MemoryStream again(data, size);
        audio::Id3v2Tag only;
        if (only.parse_only(again, shown) != tag_size || only.frames().size() > 3)
            std::abort();
        for (auto id : shown)
            if (only.text(id) != tag.text(id))
                std::abort();
    }
    if (auto picture = tag.picture()) {
        auto* frame = tag.find("APIC");
        if (picture->offset + picture->size != frame->data.size())
            std::abort();
    }
    // A tag that claims more bytes than there are is not rewritten in place
    // (nothing after it to keep), and rewriting it would only write padding.
    if (tag_size == 0 || tag_size > size)
        return 0;

    // Rewriting in place either fails and writes nothing, or fills exactly
    // the reserved size and reads back with the new title.
    tag.set_text_frame("TIT2", u"T\u00EDtulo");
    audio::Id3MemoryStream output;
    if (tag.write(output, tag_size)) {
        if (output.bytes().size() != tag_size)
            std::abort();
        output.rewind();
        audio::Id3v2Tag again;
        if (again.parse(output) != tag_size || again.text("TIT2") != u"T\u00EDtulo")
            std::abort();
    } else if (!output.bytes().empty()) {
        std::abort();
    }
    return 0;
}
