// What the notes list knows of one audio file: its path, the artist, title
// and album shown for it, its size as text and the time it is sorted by.
#pragma once

#include "core/Text.h"

#include <cstdint>

namespace notes {

struct NoteEntry {
    String path;
    String artist;
    String title;
    String album;
    String size_text;
    // Local file time (100 ns steps since 1601): the earlier of the file's
    // creation and last-write times.
    int64_t time { 0 };

    // The entry for a file: tag fields when the file starts with an ID3v2
    // tag, otherwise the file's name as title and its folder's name as album.
    static NoteEntry from_file(StringView path);
    // "1023B", "1K", "1.4M": bytes, whole KiB, or MiB with one truncated digit.
    static String size_text_of(uint64_t size);
};

}
