/*
 * Reads and writes ID3v2 tags through an Id3Stream. parse checks the ten-byte header, steps over
 * any extended header and collects frames until the stated size is used up or a frame does not
 * fit; parse_only runs the same path with a filter that keeps a few frames and skips the rest. The
 * setters rewrite frame data in m_frames, and write builds header and frames in one buffer before
 * sending zero padding in pieces. Text and picture accessors decode frame data on demand, and
 * every parse clears m_frames first.
 */
#include "audio/id3/Id3v2Tag.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace audio {

namespace {

// Frame data is read in pieces of this size, so a frame that states a huge
// size costs memory only for the bytes that actually arrive.
constexpr size_t read_piece = 65536;

// Seven bits from each byte, high byte first, top bits ignored: 00 00 02 01 gives 2 x 128 + 1 =
// 257.
uint32_t syncsafe(const uint8_t* bytes)
{
    return (uint32_t(bytes[0] & 0x7F) << 21) | (uint32_t(bytes[1] & 0x7F) << 14)
        | (uint32_t(bytes[2] & 0x7F) << 7) | uint32_t(bytes[3] & 0x7F);
}

uint32_t big_endian(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Inverse of syncsafe for values up to 28 bits; higher bits are dropped.
void put_syncsafe(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t((value >> 21) & 0x7F);
    out[1] = uint8_t((value >> 14) & 0x7F);
    out[2] = uint8_t((value >> 7) & 0x7F);
    out[3] = uint8_t(value & 0x7F);
}

void put_big_endian(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

// A short read, at the end of the data or on failure, counts as failure.
bool read_exact(Id3Stream& stream, uint8_t* buffer, size_t size)
{
    return stream.read(buffer, size) == size;
}

// Steps over size bytes.
bool skip(Id3Stream& stream, size_t size)
{
    return stream.skip(size) == size;
}

// Grows data one piece at a time; on a short read it returns false with data holding whatever
// arrived, and the caller then drops the frame.
bool read_data(Id3Stream& stream, size_t size, std::vector<uint8_t>& data)
{
    data.clear();
    while (data.size() < size) {
        auto start = data.size();
        auto piece = std::min(size - start, read_piece);
        data.resize(start + piece);
        if (!read_exact(stream, data.data() + start, piece))
            return false;
    }
    return true;
}

// Each byte becomes the UTF-16 unit of equal value, up to the first NUL.
String latin1(std::span<const uint8_t> bytes)
{
    String result;
    for (auto byte : bytes) {
        if (byte == 0)
            break;
        result += char16_t(byte);
    }
    return result;
}

// Pairs bytes into units in the given order; an odd last byte is ignored and a zero unit ends the
// text.
String utf16(std::span<const uint8_t> bytes, bool little_endian)
{
    String result;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto unit = little_endian ? char16_t(bytes[i] | (bytes[i + 1] << 8)) : char16_t((bytes[i] << 8) | bytes[i + 1]);
        if (unit == 0)
            break;
        result += unit;
    }
    return result;
}

// Compares the first bytes with the JPEG and PNG tables and the two GIF signatures; data matching
// none gets the fallback string.
std::string mime_of(std::span<const uint8_t> bytes)
{
    static constexpr uint8_t jpeg[] = { 0xFF, 0xD8, 0xFF, 0xE0 };
    static constexpr uint8_t png[] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };
    auto starts_with = [&](const uint8_t* signature, size_t size) {
        return bytes.size() >= size && std::memcmp(bytes.data(), signature, size) == 0;
    };
    if (starts_with(jpeg, sizeof jpeg))
        return "image/jpeg";
    if (starts_with(png, sizeof png))
        return "image/png";
    if (starts_with(reinterpret_cast<const uint8_t*>("GIF87a"), 6) || starts_with(reinterpret_cast<const uint8_t*>("GIF89a"), 6))
        return "image/gif";
    return "image/xyz";
}

}

uint32_t Id3v2Tag::parse(Id3Stream& stream)
{
    return parse(stream, nullptr);
}

uint32_t Id3v2Tag::parse_only(Id3Stream& stream, std::span<const std::string_view> wanted, size_t max_data)
{
    const FrameFilter filter { wanted, max_data };
    return parse(stream, &filter);
}

// m_version is reset to 3 first, so a stream with no tag leaves the object as a fresh one.
uint32_t Id3v2Tag::parse(Id3Stream& stream, const FrameFilter* filter)
{
    m_frames.clear();
    m_version = 3;
    uint8_t header[header_size];
    if (!read_exact(stream, header, sizeof header))
        return 0;
    // Rejected: no "ID3", a version or revision byte of 0xFF, or any of the five low flag bits
    // set.
    if (std::memcmp(header, "ID3", 3) != 0 || header[3] == 0xFF || header[4] == 0xFF || (header[5] & 0x1F) != 0)
        return 0;
    // The size bytes are syncsafe, so a set top bit means no valid header.
    for (int i = 6; i < 10; ++i)
        if (header[i] & 0x80)
            return 0;
    m_version = header[3];
    auto size = syncsafe(header + 6);
    auto remaining = size;
    // Flag 0x40 marks an extended header; when it cannot be passed no frames are read, yet the
    // result still gives header plus stated size, e.g. 10 + 4096 = 4106.
    if ((header[5] & 0x40) == 0 || read_extended_header(stream, remaining))
        read_frames(stream, remaining, filter);
    return size + header_size;
}

// The extended header carries nothing the program uses; it is only stepped
// over. Version 2.4 states its size (itself included) as a syncsafe number;
// earlier versions have ten bytes and a CRC of four when their first flag
// byte's top bit is set.
bool Id3v2Tag::read_extended_header(Id3Stream& stream, uint32_t& remaining)
{
    if (m_version == 4) {
        uint8_t size_bytes[4];
        // The stated size includes its own four bytes, so a size of 6 reads 4 and skips 2.
        if (remaining < 6 || !read_exact(stream, size_bytes, 4))
            return false;
        auto size = syncsafe(size_bytes);
        if (size < 6 || size > remaining || !skip(stream, size - 4))
            return false;
        remaining -= size;
        return true;
    }
    uint8_t extended[10];
    if (remaining < sizeof extended || !read_exact(stream, extended, sizeof extended))
        return false;
    remaining -= sizeof extended;
    // Byte 4 is the first flag byte after the four size bytes; its top bit adds four CRC bytes.
    if (extended[4] & 0x80) {
        if (remaining < 4 || !skip(stream, 4))
            return false;
        remaining -= 4;
    }
    return true;
}

// Frames end at a failed read, a zero size (padding), a size that cannot be
// one, or a frame that would reach past the tag's stated end: the bytes after
// an unpadded tag are audio, never frames.
void Id3v2Tag::read_frames(Id3Stream& stream, uint32_t remaining, const FrameFilter* filter)
{
    // remaining only shrinks by amounts already checked against it, so it cannot wrap, and a frame
    // header is read only while ten bytes are left.
    while (remaining >= header_size) {
        // Everything asked for is here: the rest of the tag is not read.
        if (filter && m_frames.size() == filter->wanted.size())
            return;
        uint8_t frame_header[header_size];
        if (!read_exact(stream, frame_header, sizeof frame_header))
            return;
        remaining -= header_size;
        uint32_t size = 0;
        if (m_version == 4) {
            // Version 2.4 frame sizes are syncsafe like the tag's own.
            for (int i = 4; i < 8; ++i)
                if (frame_header[i] & 0x80)
                    return;
            size = syncsafe(frame_header + 4);
        } else {
            // A first size byte above 15 means 2^28 or more, larger than any tag can be.
            if (frame_header[4] > 15)
                return;
            size = big_endian(frame_header + 4);
        }
        // A zero size is padding; a size past remaining would reach into the audio.
        if (size == 0 || size > remaining)
            return;
        Id3Frame frame;
        frame.id.assign(reinterpret_cast<const char*>(frame_header), 4);
        frame.flags = uint16_t((frame_header[8] << 8) | frame_header[9]);
        remaining -= size;
        // Frames of ids not wanted, and later frames of an id already kept, are stepped over
        // unread.
        if (filter && (std::find(filter->wanted.begin(), filter->wanted.end(), frame.id) == filter->wanted.end() || find(frame.id))) {
            if (!skip(stream, size))
                return;
            continue;
        }
        // Only max_data bytes are kept and the rest skipped: with 65536, a 2 MB picture frame
        // keeps its first 65536 bytes.
        const size_t kept = filter ? std::min<size_t>(size, filter->max_data) : size;
        if (!read_data(stream, kept, frame.data) || !skip(stream, size - kept))
            return;
        m_frames.push_back(std::move(frame));
    }
}

// Each frame adds its data plus a ten-byte header: frames of 20 and 100 bytes give 140.
uint64_t Id3v2Tag::frames_size() const
{
    uint64_t sum = 0;
    for (auto& frame : m_frames)
        sum += frame.data.size() + header_size;
    return sum;
}

bool Id3v2Tag::write(Id3Stream& stream, std::optional<uint32_t> reserved_size) const
{
    auto sum = frames_size();
    // Both checks come before anything is built, so a refused tag writes nothing.
    if (sum == 0 || sum > max_size)
        return false;
    uint64_t size = 0;
    if (reserved_size) {
        // A reserved size must hold the header and all frames and leave a body no larger than
        // max_size; for 140 bytes of frames, 150 is the smallest accepted.
        if (*reserved_size < header_size || *reserved_size - header_size < sum || *reserved_size - header_size > max_size)
            return false;
        size = *reserved_size - header_size;
    } else {
        // Without a reservation, 140 bytes of frames give a body of 1164 and a tag of 1174 bytes.
        size = std::min<uint64_t>(sum + default_padding, max_size);
    }

    // Zero-initialised, so the revision and flag bytes stay 0.
    std::vector<uint8_t> bytes(header_size);
    std::memcpy(bytes.data(), "ID3", 3);
    // Any version other than 4 is written as 3.
    bytes[3] = m_version == 4 ? 4 : 3;
    put_syncsafe(bytes.data() + 6, uint32_t(size));
    bytes.reserve(header_size + sum);
    for (auto& frame : m_frames) {
        uint8_t frame_header[header_size] {};
        // Ids shorter than four characters are padded with the initialiser's zeros.
        std::memcpy(frame_header, frame.id.data(), std::min<size_t>(frame.id.size(), 4));
        if (m_version == 4)
            put_syncsafe(frame_header + 4, uint32_t(frame.data.size()));
        else
            put_big_endian(frame_header + 4, uint32_t(frame.data.size()));
        frame_header[8] = uint8_t(frame.flags >> 8);
        frame_header[9] = uint8_t(frame.flags);
        bytes.insert(bytes.end(), frame_header, frame_header + header_size);
        bytes.insert(bytes.end(), frame.data.begin(), frame.data.end());
    }
    // Header and frames go out in one write; the padding then follows from a buffer of at most
    // 65536 zeros reused for each piece.
    if (stream.write(bytes.data(), bytes.size()) != bytes.size())
        return false;

    std::vector<uint8_t> zeros(std::min<uint64_t>(size - sum, read_piece));
    for (uint64_t left = size - sum; left > 0;) {
        auto piece = size_t(std::min<uint64_t>(left, zeros.size()));
        if (stream.write(zeros.data(), piece) != piece)
            return false;
        left -= piece;
    }
    return true;
}

void Id3v2Tag::set_text_frame(std::string_view id, StringView text)
{
    // Text is cut at the first NUL, so "ab\0cd" stores "ab".
    text = text.substr(0, text.find(u'\0'));
    auto* frame = find_frame(id);
    if (text.empty()) {
        // Only the first frame of that id is removed.
        if (frame)
            m_frames.erase(m_frames.begin() + (frame - m_frames.data()));
        return;
    }
    // Plain means every unit lies in 32 to 127.
    bool plain = std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 32 && c <= 127; });
    std::vector<uint8_t> data;
    // Encoding byte 0, then one byte per unit: "Hi" gives 00 48 69.
    if (plain) {
        data.reserve(text.size() + 1);
        data.push_back(0);
        for (auto c : text)
            data.push_back(uint8_t(c));
    } else {
        data.reserve(2 * text.size() + 3);
        data.insert(data.end(), { 1, 0xFF, 0xFE });
        for (auto c : text) {
            data.push_back(uint8_t(c & 0xFF));
            data.push_back(uint8_t(c >> 8));
        }
    }
    // A new frame goes at the end with flags 0.
    if (!frame) {
        m_frames.push_back(Id3Frame { std::string(id), 0, {} });
        frame = &m_frames.back();
    }
    // The old flags described the old data (compression, length indicator).
    frame->flags = 0;
    frame->data = std::move(data);
}

void Id3v2Tag::set_picture(std::span<const uint8_t> bytes)
{
    // Seven bytes or fewer remove every "APIC" frame, while larger data replaces only the first
    // one.
    if (bytes.size() <= 7) {
        std::erase_if(m_frames, [](const Id3Frame& frame) { return frame.id == "APIC"; });
        return;
    }
    auto mime = mime_of(bytes);
    std::vector<uint8_t> data;
    // Layout: encoding 0, the MIME type, its NUL, picture type 0, and the NUL of an empty
    // description, then the picture; picture() parses the same layout, so for "image/png" the
    // picture starts at offset 13.
    data.reserve(mime.size() + bytes.size() + 4);
    data.push_back(0);
    data.insert(data.end(), mime.begin(), mime.end());
    data.insert(data.end(), { 0, 0, 0 });
    data.insert(data.end(), bytes.begin(), bytes.end());
    auto* frame = find_frame("APIC");
    if (!frame) {
        m_frames.push_back(Id3Frame { "APIC", 0, {} });
        frame = &m_frames.back();
    }
    frame->flags = 0;
    frame->data = std::move(data);
}

const Id3Frame* Id3v2Tag::find(std::string_view id) const
{
    auto at = std::find_if(m_frames.begin(), m_frames.end(), [&](const Id3Frame& frame) { return frame.id == id; });
    return at == m_frames.end() ? nullptr : &*at;
}

// Shares the const lookup; the pointer stays valid only until m_frames next grows or loses a
// frame.
Id3Frame* Id3v2Tag::find_frame(std::string_view id)
{
    return const_cast<Id3Frame*>(std::as_const(*this).find(id));
}

String Id3v2Tag::text(std::string_view id) const
{
    auto* frame = find(id);
    return frame ? decode_text(frame->data) : String();
}

String Id3v2Tag::decode_text(std::span<const uint8_t> data)
{
    if (data.empty())
        return {};
    auto body = data.subspan(1);
    // The first byte picks the encoding: 0 ISO-8859-1, 1 UTF-16 with an optional mark (no mark
    // reads as little-endian), 2 UTF-16 big-endian, 3 UTF-8 up to its first NUL; any other byte,
    // or no data, gives empty text.
    switch (data[0]) {
    case 0:
        return latin1(body);
    case 1:
        if (body.size() >= 2 && body[0] == 0xFE && body[1] == 0xFF)
            return utf16(body.subspan(2), false);
        if (body.size() >= 2 && body[0] == 0xFF && body[1] == 0xFE)
            return utf16(body.subspan(2), true);
        return utf16(body, true);
    case 2:
        return utf16(body, false);
    case 3: {
        auto end = std::find(body.begin(), body.end(), uint8_t(0));
        return text::from_utf8(std::string_view(reinterpret_cast<const char*>(body.data()), size_t(end - body.begin())));
    }
    default:
        return {};
    }
}

std::optional<Id3Picture> Id3v2Tag::picture() const
{
    auto* frame = find("APIC");
    if (!frame || frame->data.empty())
        return std::nullopt;
    auto& data = frame->data;
    auto encoding = data[0];
    auto mime_end = std::find(data.begin() + 1, data.end(), uint8_t(0));
    // Needs a NUL after the MIME type and at least the type byte after that.
    if (mime_end == data.end() || mime_end + 1 == data.end())
        return std::nullopt;
    Id3Picture result;
    result.mime.assign(data.begin() + 1, mime_end);
    result.type = *(mime_end + 1);
    // The description ends with a NUL of its encoding's width.
    size_t at = size_t(mime_end - data.begin()) + 2;
    // Encodings 1 and 2 end the description with two zero bytes, checked in steps of two from its
    // start; a description with no terminator gives no picture.
    bool wide = encoding == 1 || encoding == 2;
    while (true) {
        if (wide ? at + 1 >= data.size() : at >= data.size())
            return std::nullopt;
        if (wide ? (data[at] == 0 && data[at + 1] == 0) : data[at] == 0)
            break;
        at += wide ? 2 : 1;
    }
    // The picture is everything after the terminator.
    result.offset = at + (wide ? 2 : 1);
    result.size = data.size() - result.offset;
    return result;
}

}
