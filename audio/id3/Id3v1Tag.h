// The ID3v1 tag at the end of a file: the fixed fields of the 128-byte block
// that starts with "TAG".
#pragma once

#include "core/Text.h"

#include <cstdint>
#include <span>

namespace audio {

class Id3v1Tag {
public:
    // How much of the file's end is searched for the tag.
    static constexpr size_t search_size = 1000;
    // Bytes of fields after "TAG".
    static constexpr size_t body_size = 125;

    // Reads the tag of a file; false (and nothing found) when the file cannot
    // be read or holds no tag.
    bool read(StringView file_name);
    // Looks for the tag in the last bytes of a file: the last "TAG" that has
    // a whole tag after it, so a "TAG" inside a field or in the last few
    // bytes is not taken for the tag's start.
    bool parse_tail(std::span<const uint8_t> tail);

    bool found() const { return m_found; }
    const String& title() const { return m_title; }
    const String& artist() const { return m_artist; }
    const String& album() const { return m_album; }
    const String& year() const { return m_year; }
    const String& comment() const { return m_comment; }
    // The track number of a version 1.1 tag, 0 when the tag has none.
    int track() const { return m_track; }
    int genre() const { return m_genre; }

private:
    bool m_found { false };
    String m_title, m_artist, m_album, m_year, m_comment;
    int m_track { 0 };
    int m_genre { 255 };
};

}
