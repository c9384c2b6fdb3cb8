// Opens a file for playback: the readers are tried in a fixed order and the
// first that accepts the file wins (so a file that is both a PCM WAV and
// something else plays as WAV); the matching decoder is linked behind it.
// Each row is one reader; a reader that refuses the file is destroyed before
// the next row is tried.
#pragma once

#include "audio/PlaybackSource.h"
#include "core/Text.h"

#include <functional>
#include <memory>
#include <vector>

namespace audio {

class SourceFactory {
public:
    // Makes the source if this row's reader accepts the file, else null.
    using Row = std::function<std::unique_ptr<PlaybackSource>(StringView file_name)>;

    explicit SourceFactory(std::vector<Row> rows);
    // The program's readers in their order: PCM, ADPCM and GSM WAV, Ogg
    // Vorbis, Musepack, MP3.
    static const SourceFactory& standard();

    // The source of the first row that accepts the file, or null.
    std::unique_ptr<PlaybackSource> make(StringView file_name) const;

private:
    std::vector<Row> m_rows;
};

}
