/*
 * Finds an ID3v1 block in the last bytes of a file and splits its 125 field bytes into text
 * fields, a track number and a genre. read fetches up to search_size bytes from the file's end and
 * hands them to parse_tail, which does the search, so parse_tail also works on bytes already in
 * memory. Both reset the object first, so a failure leaves found() false.
 */
#include "audio/id3/Id3v1Tag.h"

#include "core/File.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace audio {

namespace {

// A fixed-width ISO-8859-1 field: up to the first NUL, trailing blanks dropped.
String field(const uint8_t* bytes, size_t width)
{
    auto end = std::find(bytes, bytes + width, uint8_t(0));
    String result;
    // Each byte becomes the UTF-16 unit of the same value.
    for (auto* at = bytes; at != end; ++at)
        result += char16_t(*at);
    while (!result.empty() && result.back() == u' ')
        result.pop_back();
    return result;
}

}

bool Id3v1Tag::read(StringView file_name)
{
    *this = Id3v1Tag();
    os::File file(file_name, os::File::Mode::Read);
    if (!file.is_open())
        return false;
    auto size = file.size();
    if (size <= 0)
        return false;
    // A file shorter than 1000 bytes is searched whole.
    auto count = std::min<int64_t>(size, search_size);
    std::vector<uint8_t> tail(static_cast<size_t>(count));
    if (!file.seek(size - count) || file.read(tail.data(), count) != count)
        return false;
    return parse_tail(tail);
}

bool Id3v1Tag::parse_tail(std::span<const uint8_t> tail)
{
    *this = Id3v1Tag();
    if (tail.size() < 3 + body_size)
        return false;
    // The search starts at the last offset where all 128 bytes fit (872 for a 1000-byte tail) and
    // walks back to 0.
    for (size_t at = tail.size() - 3 - body_size + 1; at-- > 0;) {
        if (std::memcmp(tail.data() + at, "TAG", 3) != 0)
            continue;
        auto* body = tail.data() + at + 3;
        m_title = field(body, 30);
        m_artist = field(body + 30, 30);
        m_album = field(body + 60, 30);
        m_year = field(body + 90, 4);
        auto* comment = body + 94;
        m_comment = field(comment, 30);
        // A NUL at comment byte 28 followed by a nonzero byte marks a 1.1 track; field already
        // stopped at that NUL, so the track byte never shows in the comment text.
        if (comment[28] == 0 && comment[29] != 0)
            m_track = comment[29];
        m_genre = body[124];
        m_found = true;
        return true;
    }
    return false;
}

}
