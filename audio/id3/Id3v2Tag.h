// An ID3v2 tag in memory: the frames read from the start of a file or about
// to be written there. New tags are written as version 2.3; a tag read from a
// version 2.4 file is written back as 2.4, so its frames keep their meaning.
#pragma once

#include "audio/id3/Id3Frame.h"
#include "audio/id3/Id3Stream.h"
#include "core/Text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

// What an "APIC" frame holds besides the picture bytes.
struct Id3Picture {
    std::string mime;
    uint8_t type { 0 };
    size_t offset { 0 }; // where the picture bytes start in the frame data
    size_t size { 0 };   // the picture's length in bytes
};

class Id3v2Tag {
public:
    static constexpr uint32_t header_size = 10;
    static constexpr uint32_t default_padding = 1024;
    // The largest size a tag header can state (28 bits).
    static constexpr uint32_t max_size = 0x0FFFFFFF;

    // Reads a tag from the stream's position. Returns the tag's whole size
    // (header included) or 0 when there is no acceptable tag header. Frames
    // are read while whole ones lie inside the stated size; a truncated or
    // damaged frame ends the list without failing the tag.
    uint32_t parse(Id3Stream& stream);
    // As parse, but keeps only the first frame of each id in wanted, its data
    // cut to max_data bytes, and skips the other frames' bodies unread; it
    // stops reading once each wanted id was found. For lists that show a few
    // frames of many files, whatever size their tags claim.
    uint32_t parse_only(Id3Stream& stream, std::span<const std::string_view> wanted, size_t max_data = 65536);

    // Sets the text frame id (first one of that id, else a new one at the
    // end); empty text removes it. Plain ASCII text is stored as ISO-8859-1,
    // anything else as UTF-16 with a byte-order mark. Text stops at a NUL.
    void set_text_frame(std::string_view id, StringView text);
    // Sets the "APIC" frame: the bytes as a picture of type 0 with no
    // description and a MIME type told by their signature. Seven bytes or
    // fewer are no picture and remove every "APIC" frame.
    void set_picture(std::span<const uint8_t> bytes);
    // Writes header, frames and padding at the stream's position. With a
    // reserved size the whole tag takes exactly that many bytes (for
    // rewriting a tag in place); without, 1024 bytes of padding follow the
    // frames. Fails without writing anything when there are no frames, or
    // they exceed the largest tag or the reserved size; fails at the first
    // short write.
    bool write(Id3Stream& stream, std::optional<uint32_t> reserved_size = std::nullopt) const;
    // Bytes the frames take with their headers, without tag header or padding.
    uint64_t frames_size() const;

    const std::vector<Id3Frame>& frames() const { return m_frames; }
    const Id3Frame* find(std::string_view id) const;
    // Text of the first frame of that id, decoded from any of the four text
    // encodings and cut at the first NUL; empty when absent.
    String text(std::string_view id) const;
    // The picture of the first "APIC" frame, if it has a well-formed one.
    std::optional<Id3Picture> picture() const;
    // Major version byte of the tag read (3 for tags made here). Tags are
    // written as 2.4 when read as 2.4, else as 2.3.
    int version() const { return m_version; }

    static String decode_text(std::span<const uint8_t> data);

private:
    struct FrameFilter {
        std::span<const std::string_view> wanted;
        size_t max_data;
    };
    uint32_t parse(Id3Stream& stream, const FrameFilter* filter);
    bool read_extended_header(Id3Stream& stream, uint32_t& remaining);
    void read_frames(Id3Stream& stream, uint32_t remaining, const FrameFilter* filter);
    Id3Frame* find_frame(std::string_view id);

    std::vector<Id3Frame> m_frames;
    int m_version { 3 };
};

}
