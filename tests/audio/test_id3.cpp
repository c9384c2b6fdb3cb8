// ID3v2 tags as written, read and rewritten in place, and the ID3v1 block at
// the end of a file, on well-formed and hostile input.
#include "audio/id3/Id3MemoryStream.h"
#include "audio/id3/Id3v1Tag.h"
#include "audio/id3/Id3v2Tag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using audio::Id3MemoryStream;
using audio::Id3v1Tag;
using audio::Id3v2Tag;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies each character as one byte, with no encoding byte in front, for headers, ASCII bodies and
// raw byte runs.
Bytes bytes_of(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A tag header: "ID3", version, revision 0, flags, and a syncsafe size.
Bytes tag_header(uint8_t version, uint8_t flags, uint32_t size)
{
    // Each of the four size bytes carries seven bits with the high bit clear, most significant
    // first. For 1038 = 8 * 128 + 14 the bytes are 00 00 08 0E. Sizes at or above 2^28 lose their
    // top bits.
    return { 'I', 'D', '3', version, 0, flags, uint8_t((size >> 21) & 0x7F), uint8_t((size >> 14) & 0x7F),
        uint8_t((size >> 7) & 0x7F), uint8_t(size & 0x7F) };
}

// A frame with its size bytes given as they stand in the file.
Bytes frame(std::string_view id, std::array<uint8_t, 4> size_bytes, const Bytes& data)
{
    // Lays out the four id characters, the four size bytes, two zero flag bytes, then the data.
    // The size bytes are taken as given, so tests can write sizes that disagree with the data or
    // the tag.
    Bytes out;
    out.reserve(id.size() + 6 + data.size());
    for (char c : id)
        out.push_back(static_cast<uint8_t>(c));
    for (uint8_t b : size_bytes)
        out.push_back(b);
    out.push_back(0);
    out.push_back(0);
    append(out, data);
    return out;
}

// Big-endian 32-bit size, as ID3v2.3 frames use it: 200 gives 00 00 00 C8.
std::array<uint8_t, 4> plain_size(uint32_t size)
{
    return { uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size) };
}

// The same seven-bit split as the tag header: 200 = 1 * 128 + 72 gives 00 00 01 48.
std::array<uint8_t, 4> syncsafe_size(uint32_t size)
{
    return { uint8_t((size >> 21) & 0x7F), uint8_t((size >> 14) & 0x7F), uint8_t((size >> 7) & 0x7F), uint8_t(size & 0x7F) };
}

// Prefixes the text with encoding byte 0, so the data is one byte longer than the text: "abc"
// makes four bytes, which is why its frames carry plain_size(4).
Bytes latin1_text(std::string_view text)
{
    Bytes data { 0 };
    append(data, bytes_of(text));
    return data;
}

// The value parse returns is passed out only when size is given. These tests expect it to be the
// whole tag size, header included, or 0 when the header is refused.
Id3v2Tag parse(const Bytes& bytes, uint32_t* size = nullptr)
{
    Id3MemoryStream stream(bytes);
    Id3v2Tag tag;
    auto parsed = tag.parse(stream);
    if (size)
        *size = parsed;
    return tag;
}

Bytes written(const Id3v2Tag& tag)
{
    Id3MemoryStream stream;
    // A failed write is recorded as a test failure, but the stream's bytes are still returned and
    // the caller goes on with them.
    EXPECT_TRUE(tag.write(stream));
    return stream.bytes();
}

}

TEST(Id3v2Write, TitleAbcTakes1048BytesWithItsSizeInSyncsafeBytes)
{
    Id3v2Tag tag;
    tag.set_text_frame("TIT2", u"abc");
    auto bytes = written(tag);
    // 10 header bytes, 14 for the TIT2 frame (a 10-byte frame header plus 4 data bytes), and 1024
    // zero bytes of padding.
    ASSERT_EQ(bytes.size(), 1048u);
    // Version 3, revision 0, no flags. The size 1038 excludes the 10-byte header and is syncsafe,
    // giving 00 00 08 0E.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), (Bytes { 'I', 'D', '3', 3, 0, 0, 0x00, 0x00, 0x08, 0x0E }));
    EXPECT_EQ(Bytes(bytes.begin() + 10, bytes.begin() + 24), frame("TIT2", plain_size(4), latin1_text("abc")));
    EXPECT_TRUE(std::all_of(bytes.begin() + 24, bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST(Id3v2Write, RefusesWithoutTouchingTheStream)
{
    Id3v2Tag title;
    title.set_text_frame("TIT2", u"a title of some length");
    const Bytes original = bytes_of("previous tag and audio bytes that must stay as they are");

    struct Case {
        const char* name;
        const Id3v2Tag& tag;
        uint32_t reserved;
    };
    Id3v2Tag empty;
    // Each case must make write return false: a reserved size smaller than the header plus the
    // title frame, one smaller than a header alone, and a tag with no frames at all.
    const Case cases[] = {
        { "reserved size below the frames", title, 10 + 32 - 1 },
        { "reserved size below a header", title, 5 },
        { "no frames", empty, 2000 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own copy of the original bytes, so the equality below shows
        // that a refused write changed nothing.
        Id3MemoryStream stream(original);
        EXPECT_FALSE(c.tag.write(stream, c.reserved));
        EXPECT_EQ(stream.bytes(), original);
    }
}

TEST(Id3v2Write, ReservedSizeRewritesInPlaceAndKeepsTheAudio)
{
    Id3v2Tag tag;
    tag.set_text_frame("TPE1", u"Someone");
    tag.set_text_frame("TIT2", u"First title");
    // Written without a reserved size, the tag gets padding, and that padding later has to absorb
    // the longer title.
    Bytes file = written(tag);
    const auto tag_size = file.size();
    const Bytes audio = bytes_of("\xFF\xFB\x90\x64 audio frames follow the tag");
    append(file, audio);

    uint32_t parsed_size = 0;
    auto reread = parse(file, &parsed_size);
    // Parsing reports the whole tag, header and padding included, so it matches the written
    // length.
    ASSERT_EQ(parsed_size, tag_size);
    reread.set_text_frame("TIT2", u"A much longer second title");
    Id3MemoryStream stream(file);
    // With the reserved size equal to the old tag's size, the new tag replaces exactly those
    // bytes, so the longer title must fit inside the old padding.
    ASSERT_TRUE(reread.write(stream, parsed_size));

    // The file keeps its length and its last bytes are still the audio, so nothing after the tag
    // moved.
    EXPECT_EQ(stream.bytes().size(), file.size());
    EXPECT_EQ(Bytes(stream.bytes().end() - static_cast<long>(audio.size()), stream.bytes().end()), audio);
    auto after = parse(stream.bytes());
    EXPECT_EQ(after.text("TIT2"), u"A much longer second title");
    EXPECT_EQ(after.text("TPE1"), u"Someone");
}

TEST(Id3v2Text, PlainAsciiIsSingleBytesAnythingElseUtf16WithByteOrderMark)
{
    struct Case {
        String text;
        Bytes data;
    };
    // Only text made wholly of characters from space through 0x7F is stored with encoding 0 at one
    // byte each. é, Cyrillic and even a tab switch the frame to encoding 1, with an FF FE mark and
    // two little-endian bytes per unit. A NUL ends the text, so the last case stores only "ab".
    const Case cases[] = {
        { u"abc", { 0, 'a', 'b', 'c' } },
        { u" ~\x7F", { 0, ' ', '~', 0x7F } },
        { u"caf\u00E9", { 1, 0xFF, 0xFE, 'c', 0, 'a', 0, 'f', 0, 0xE9, 0 } },
        { u"\u041C\u0438\u0440", { 1, 0xFF, 0xFE, 0x1C, 0x04, 0x38, 0x04, 0x40, 0x04 } },
        { u"tab\there", { 1, 0xFF, 0xFE, 't', 0, 'a', 0, 'b', 0, '\t', 0, 'h', 0, 'e', 0, 'r', 0, 'e', 0 } },
        { String(u"ab\0\u00E9", 4), { 0, 'a', 'b' } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(text::to_utf8(c.text));
        Id3v2Tag tag;
        tag.set_text_frame("TIT2", c.text);
        ASSERT_NE(tag.find("TIT2"), nullptr);
        EXPECT_EQ(tag.find("TIT2")->data, c.data);
        auto reread = parse(written(tag));
        // find gives npos when there is no NUL, and substr then keeps the whole text.
        EXPECT_EQ(reread.text("TIT2"), c.text.substr(0, c.text.find(u'\0')));
    }
}

TEST(Id3v2Text, SettingReusesTheFrameAndEmptyTextRemovesIt)
{
    Id3v2Tag tag;
    tag.set_text_frame("TPE1", u"artist");
    tag.set_text_frame("TIT2", u"one");
    tag.set_text_frame("TPE1", u"other");
    // Setting TPE1 again replaced its frame in place: there are still two frames, and TPE1 is
    // still first.
    ASSERT_EQ(tag.frames().size(), 2u);
    EXPECT_EQ(tag.frames()[0].id, "TPE1");
    EXPECT_EQ(tag.text("TPE1"), u"other");
    // Empty text removes the frame rather than storing an empty one.
    tag.set_text_frame("TPE1", u"");
    ASSERT_EQ(tag.frames().size(), 1u);
    EXPECT_EQ(tag.frames()[0].id, "TIT2");
}

TEST(Id3v2Text, DecodesEveryTextEncoding)
{
    struct Case {
        const char* name;
        Bytes data;
        String text;
    };
    // Each decoding stops at the terminator of its encoding: a 0 byte for Latin-1 and UTF-8, a 00
    // 00 unit for the UTF-16 forms. Encoding 1 without a mark reads as little-endian, and an odd
    // last byte is dropped. An unknown encoding byte, or too little data, gives empty text.
    const Case cases[] = {
        { "latin-1", { 0, 'G', 0xFC, 'n', 0, 'x' }, u"G\u00FCn" },
        { "utf-16 little endian", { 1, 0xFF, 0xFE, 0x3A, 0x04, 'x', 0, 0, 0, 'y', 0 }, u"\u043Ax" },
        { "utf-16 big endian mark", { 1, 0xFE, 0xFF, 0x04, 0x3A, 0, 'x' }, u"\u043Ax" },
        { "utf-16 without mark", { 1, 'o', 0, 'k', 0 }, u"ok" },
        { "utf-16BE", { 2, 0x04, 0x3A, 0, 'x' }, u"\u043Ax" },
        { "utf-8", { 3, 0xD0, 0xBA, 'x', 0, 'y' }, u"\u043Ax" },
        { "odd trailing byte", { 1, 0xFF, 0xFE, 'a', 0, 'b' }, u"a" },
        { "unknown encoding", { 7, 'a' }, u"" },
        { "encoding byte only", { 1 }, u"" },
        { "nothing", {}, u"" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Id3v2Tag::decode_text(c.data), c.text);
    }
}

TEST(Id3v2Picture, MimeTypeFromSignatureAndSmallPicturesRemoveTheFrame)
{
    struct Case {
        Bytes picture;
        const char* mime;
    };
    // The MIME type is chosen from the first bytes of the picture: FF D8 FF for JPEG, 89 'PNG' for
    // PNG, and GIF87a or GIF89a for GIF.
    const Case cases[] = {
        { { 0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F' }, "image/jpeg" },
        { { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0 }, "image/png" },
        { bytes_of("GIF87a...."), "image/gif" },
        { bytes_of("GIF89a...."), "image/gif" },
        { { 0xFF, 0xD8, 0xFF, 0xE1, 1, 2, 3, 4 }, "image/xyz" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.mime);
        Id3v2Tag tag;
        tag.set_text_frame("TIT2", u"t");
        tag.set_picture(c.picture);
        auto* apic = tag.find("APIC");
        ASSERT_NE(apic, nullptr);
        // The four bytes beyond the MIME type and the picture fit the APIC layout: the encoding
        // byte, the MIME type's terminating 0, the picture type, and the terminator of an empty
        // description.
        EXPECT_EQ(apic->data.size(), std::strlen(c.mime) + c.picture.size() + 4);
        // The offset comes from the reread tag but is applied below to the frame built here, so
        // both must lay out the same bytes.
        auto picture = parse(written(tag)).picture();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->mime, c.mime);
        EXPECT_EQ(picture->type, 0);
        EXPECT_EQ(Bytes(apic->data.begin() + static_cast<long>(picture->offset), apic->data.end()), c.picture);

        // A five-byte picture removes the APIC frame and leaves the other frames alone.
        tag.set_picture(Bytes { 1, 2, 3, 4, 5 });
        EXPECT_EQ(tag.find("APIC"), nullptr);
        EXPECT_NE(tag.find("TIT2"), nullptr);
    }
}

TEST(Id3v2Parse, RefusesHeadersThatAreNotATag)
{
    struct Case {
        const char* name;
        Bytes header;
    };
    // Each header breaks one rule. The magic must be "ID3", version and revision bytes of 0xFF are
    // refused, the low flag bits must be clear, every size byte must be below 0x80, and ten bytes
    // are needed.
    const Case cases[] = {
        { "no magic", { 'I', 'D', '4', 3, 0, 0, 0, 0, 0, 20 } },
        { "version 0xFF", { 'I', 'D', '3', 0xFF, 0, 0, 0, 0, 0, 20 } },
        { "revision 0xFF", { 'I', 'D', '3', 3, 0xFF, 0, 0, 0, 0, 20 } },
        { "low flag bits", { 'I', 'D', '3', 3, 0, 0x01, 0, 0, 0, 20 } },
        { "size byte over 127", { 'I', 'D', '3', 3, 0, 0, 0, 0x80, 0, 20 } },
        { "short header", { 'I', 'D', '3', 3, 0, 0, 0 } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = c.header;
        // A valid frame follows each full-length header, so the refusal comes from the header
        // alone.
        if (bytes.size() == 10)
            append(bytes, frame("TIT2", plain_size(2), latin1_text("x")));
        // Starting at 1 shows that a refused parse writes 0 into the size.
        uint32_t size = 1;
        auto tag = parse(bytes, &size);
        EXPECT_EQ(size, 0u);
        EXPECT_TRUE(tag.frames().empty());
    }
}

TEST(Id3v2Parse, Version24FrameSizesAreSyncsafe)
{
    // 200 bytes of text: the size bytes 00 00 01 48 mean 200 when syncsafe
    // and 328 when read as a plain number.
    std::string long_title(199, 'x');
    auto title = frame("TIT2", syncsafe_size(200), latin1_text(long_title));
    auto artist = frame("TPE1", syncsafe_size(3), latin1_text("me"));
    // The tag size counts both frames and 100 bytes of padding, which are appended as zeros below.
    auto bytes = tag_header(4, 0, uint32_t(title.size() + artist.size() + 100));
    append(bytes, title);
    append(bytes, artist);
    bytes.resize(bytes.size() + 100);

    auto tag = parse(bytes);
    EXPECT_EQ(tag.version(), 4);
    EXPECT_EQ(tag.text("TIT2"), text::widen(long_title));
    EXPECT_EQ(tag.text("TPE1"), u"me");

    // A 2.4 tag is written back as 2.4, its frame sizes syncsafe again.
    tag.set_text_frame("TALB", u"album");
    auto again = parse(written(tag));
    EXPECT_EQ(again.version(), 4);
    EXPECT_EQ(again.text("TIT2"), text::widen(long_title));
    EXPECT_EQ(again.text("TALB"), u"album");
}

TEST(Id3v2Parse, FramesEndWhereTheTagEnds)
{
    // An unpadded tag directly followed by bytes that look like a frame.
    auto bytes = tag_header(3, 0, 14);
    append(bytes, frame("TIT2", plain_size(4), latin1_text("abc")));
    append(bytes, frame("TPE1", plain_size(4), latin1_text("bad")));
    uint32_t size = 0;
    auto tag = parse(bytes, &size);
    // Tag size 14 covers exactly TIT2's 10-byte frame header and 4 data bytes. With the 10-byte
    // tag header the reported size is 24, and the TPE1 bytes after it are ignored.
    EXPECT_EQ(size, 24u);
    ASSERT_EQ(tag.frames().size(), 1u);
    EXPECT_EQ(tag.text("TIT2"), u"abc");
    EXPECT_EQ(tag.find("TPE1"), nullptr);
}

TEST(Id3v2Parse, StepsOverExtendedHeaders)
{
    struct Case {
        const char* name;
        uint8_t version;
        Bytes extended;
    };
    // Flag 0x40 in the tag header announces an extended header. In 2.3 its size field excludes its
    // own four bytes: 6 for a 10-byte header, or 10 when the 0x80 CRC flag adds four bytes. In 2.4
    // the field is the whole length, 12 here.
    const Case cases[] = {
        { "2.3 without CRC", 3, { 0, 0, 0, 6, 0x00, 0, 0, 0, 0, 0 } },
        { "2.3 with CRC", 3, { 0, 0, 0, 10, 0x80, 0, 0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF } },
        { "2.4", 4, { 0, 0, 0, 12, 1, 0x20, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06 } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto title = frame("TIT2", plain_size(3), latin1_text("ok"));
        // The tag size counts the extended header, the frame, and 10 bytes of padding added below.
        auto bytes = tag_header(c.version, 0x40, uint32_t(c.extended.size() + title.size() + 10));
        append(bytes, c.extended);
        append(bytes, title);
        bytes.resize(bytes.size() + 10);
        EXPECT_EQ(parse(bytes).text("TIT2"), u"ok");
    }
}

TEST(Id3v2Parse, SurvivesHostileSizes)
{
    auto good = frame("TPE1", plain_size(3), latin1_text("me"));
    struct Case {
        const char* name;
        Bytes bytes;
        size_t frames;
    };
    // Builds a 2.3 tag with the given size field, one valid TPE1 frame first, then the body under
    // test. The size field need not match the bytes.
    auto with = [&](uint32_t tag_size, const Bytes& body) {
        auto bytes = tag_header(3, 0, tag_size);
        append(bytes, good);
        append(bytes, body);
        return bytes;
    };
    // Every case must still be accepted as a tag with a nonzero size, keeping the frames before
    // the damage. The valid TPE1 alone survives when the next frame's size is absurd, cut short or
    // zero. Both frames survive when two exactly fill the tag. None survive when 0x40 announces an
    // extended header that a 4-byte tag can't hold.
    const Case cases[] = {
        { "frame size 2^31", with(1000, frame("TIT2", plain_size(0x80000000u), latin1_text("x"))), 1 },
        { "frame size past the tag", with(100, frame("TIT2", plain_size(0x0FFFFFF0u), latin1_text("x"))), 1 },
        { "tag size past the data", with(0x0FFFFFFF, frame("TIT2", plain_size(50), latin1_text("short"))), 1 },
        { "frame header cut short", with(1000, bytes_of("TIT2\0\0")), 1 },
        { "zero frame size", with(1000, frame("TIT2", plain_size(0), {})), 1 },
        { "whole tag of frames", with(uint32_t(good.size() * 2), good), 2 },
        { "extended header past the tag", [&] {
             auto bytes = tag_header(3, 0x40, 4);
             append(bytes, good);
             return bytes;
         }(), 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t size = 0;
        auto tag = parse(c.bytes, &size);
        EXPECT_GT(size, 0u);
        EXPECT_EQ(tag.frames().size(), c.frames);
    }
}

TEST(Id3v1, FindsTheLastWholeTagInTheLast1000Bytes)
{
    // Builds a 128-byte ID3v1 block: "TAG", then title, artist and album of 30 bytes each, a
    // 4-byte year, a 30-byte comment and a genre byte. Fields are cut to their width and
    // zero-padded.
    auto block = [](std::string_view title, std::string_view artist, uint8_t track, uint8_t genre) {
        Bytes out = bytes_of("TAG");
        auto field = [&](std::string_view text, size_t width) {
            Bytes f(width, 0);
            std::memcpy(f.data(), text.data(), std::min(text.size(), width));
            append(out, f);
        };
        field(title, 30);
        field(artist, 30);
        field("Album   ", 30);
        field("2026", 4);
        Bytes comment(30, 0);
        std::memcpy(comment.data(), "note", 4);
        // With comment byte 28 left zero, byte 29 is read as the track number.
        comment[29] = track;
        append(out, comment);
        out.push_back(genre);
        return out;
    };
    auto audio = [](size_t size) { return Bytes(size, 0x55); };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (auto& part : parts)
            append(out, part);
        return out;
    };

    struct Case {
        const char* name;
        Bytes tail;
        bool found;
        String title;
        int track;
    };
    // Trailing spaces are trimmed from fields, so "Title  " reads as "Title". In the third case
    // the file is 228 bytes and the "TAG" inside the title starts at 111, leaving 117 bytes, too
    // few for a block; the block at 100 is used instead. A "TAG" with fewer than 128 bytes from it
    // onward is not taken as a tag.
    const Case cases[] = {
        { "at the end", join({ audio(500), block("Title  ", "Artist", 0, 12) }), true, u"Title", 0 },
        { "200 bytes before the end", join({ audio(300), block("Early", "A", 7, 1), audio(72) }), true, u"Early", 7 },
        { "TAG inside the title", join({ audio(100), block("Mixtape TAG remix", "A", 0, 1) }), true, u"Mixtape TAG remix", 0 },
        { "TAG in the last bytes of a short file", bytes_of("xxTAG"), false, u"", 0 },
        { "TAG near the end without a whole tag", join({ audio(200), bytes_of("TAG"), audio(50) }), false, u"", 0 },
        { "empty", {}, false, u"", 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Id3v1Tag tag;
        // parse_tail's result and found() agree, and a miss leaves the title empty and the track
        // 0.
        EXPECT_EQ(tag.parse_tail(c.tail), c.found);
        EXPECT_EQ(tag.found(), c.found);
        EXPECT_EQ(tag.title(), c.title);
        EXPECT_EQ(tag.track(), c.track);
        if (c.found) {
            EXPECT_EQ(tag.album(), u"Album");
            EXPECT_EQ(tag.year(), u"2026");
            EXPECT_EQ(tag.comment(), u"note");
        }
    }
}

namespace {

// Tells apart the bytes handed out from the bytes stepped over.
class CountingStream : public audio::Id3Stream {
public:
    explicit CountingStream(const Bytes& bytes)
        : m_inner(bytes)
    {
    }
    // Counts only the bytes the inner stream actually hands back.
    size_t read(uint8_t* buffer, size_t size) override
    {
        auto done = m_inner.read(buffer, size);
        read_bytes += done;
        return done;
    }
    // Writing is refused by reporting 0 bytes written.
    size_t write(const uint8_t*, size_t) override { return 0; }
    // Reads into a throwaway buffer but counts those bytes as skipped, so read_bytes measures only
    // what the parser asked to see.
    size_t skip(size_t size) override
    {
        std::vector<uint8_t> dropped(size);
        auto done = m_inner.read(dropped.data(), size);
        skipped_bytes += done;
        return done;
    }

    size_t read_bytes { 0 };
    size_t skipped_bytes { 0 };

private:
    Id3MemoryStream m_inner;
};

}

// The notes list reads three frames of every note: those are kept (the first
// of each id, cut to the size asked), the other frames' bodies are stepped
// over unread, and reading stops once all three were found.
TEST(Id3v2Parse, ParseOnlyKeepsTheWantedFramesAndSkipsTheOtherBodies)
{
    // The ids parse_only is told to keep.
    static constexpr std::string_view shown[] = { "TPE1", "TIT2", "TALB" };
    const Bytes tiny = frame("PRIV", plain_size(1), { 'x' });
    auto tag_of = [](const std::vector<Bytes>& frames, size_t padding) {
        Bytes body;
        for (auto& f : frames)
            append(body, f);
        body.resize(body.size() + padding);
        auto bytes = tag_header(3, 0, uint32_t(body.size()));
        append(bytes, body);
        return bytes;
    };
    // 2000 one-byte PRIV frames come before the wanted ones, and TIT2 appears twice. The reversed
    // list puts TALB, TPE1 and the "second" TIT2 first.
    std::vector<Bytes> tiny_then_wanted(2000, tiny);
    tiny_then_wanted.push_back(frame("TIT2", plain_size(6), latin1_text("first")));
    tiny_then_wanted.push_back(frame("TIT2", plain_size(7), latin1_text("second")));
    tiny_then_wanted.push_back(frame("TPE1", plain_size(3), latin1_text("me")));
    tiny_then_wanted.push_back(frame("TALB", plain_size(4), latin1_text("alb")));
    std::vector<Bytes> wanted_then_tiny(tiny_then_wanted.rbegin(), tiny_then_wanted.rend());
    // Encoding byte 0 followed by 99 'a' bytes.
    Bytes long_title(100, 'a');
    long_title[0] = 0;

    struct Case {
        const char* name;
        Bytes tag;
        size_t max_data;
        const char16_t *artist, *title, *album;
        size_t most_read; // bytes handed out at most
    };
    // most_read is an upper bound. In the first case it is the 10-byte tag header, 2004 frame
    // headers, the bodies of the three kept frames (6, 3 and 4 bytes), plus 10. In the cut case
    // the body is limited to 11 bytes: the encoding byte and ten 'a'. In the last case only the
    // header and the 500 frame headers count, since every body is skipped.
    const Case cases[] = {
        { "three frames after 2000 tiny ones", tag_of(tiny_then_wanted, 1024), 65536, u"me", u"first", u"alb",
            10 + 10 * 2004 + 6 + 3 + 4 + 10 },
        { "three frames first: the rest is not read", tag_of(wanted_then_tiny, 0), 65536, u"me", u"second", u"alb",
            10 + 10 * 4 + 4 + 3 + 7 + 6 },
        { "a title cut to the size asked", tag_of({ frame("TIT2", plain_size(100), long_title) }, 0), 11, u"", u"aaaaaaaaaa",
            u"", 10 + 10 + 11 },
        { "no wanted frame", tag_of(std::vector<Bytes>(500, tiny), 0), 65536, u"", u"", u"", 10 + 10 * 500 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingStream stream(c.tag);
        Id3v2Tag tag;
        // The returned size is the whole tag, even when reading stopped early.
        EXPECT_EQ(tag.parse_only(stream, shown, c.max_data), c.tag.size());
        EXPECT_EQ(tag.text("TPE1"), c.artist);
        EXPECT_EQ(tag.text("TIT2"), c.title);
        EXPECT_EQ(tag.text("TALB"), c.album);
        // Only the first frame of each wanted id is kept, so there are at most three.
        EXPECT_LE(tag.frames().size(), 3u);
        EXPECT_LE(stream.read_bytes, c.most_read);
        // A full parse agrees on the texts shown (the first frame of each id).
        if (c.max_data > 100) {
            auto full = parse(c.tag);
            for (auto id : shown)
                EXPECT_EQ(full.text(id), tag.text(id)) << id;
        }
    }
}
