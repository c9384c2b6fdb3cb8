// Opens a file for playback: each reader is tried in a fixed order and the
// first that accepts the file wins, with its decoder linked behind it.
//
// | order | reader           | decoder      | format   |
// |-------|------------------|--------------|----------|
// | 1     | FileReaderWAV    | -            | "PCM"    |
// | 2     | FileReaderADPCM  | DecoderADPCM | "ADPCM"  |
// | 3     | FileReaderGSM    | DecoderGSM   | "GSM"    |
// | 4     | FileReaderVorbis | -            | "Vorbis" |
// | 5     | FileReaderMPC    | -            | "MPC"    |
// | 6     | FileReaderMP3    | DecoderMP3   | "mp3"    |
//
// The MP3 row comes last because it accepts any file in which two frame
// headers of one stream follow each other, which other formats may hold.
#pragma once

#include "audio/PlaybackSource.h"
#include "core/Text.h"

#include <memory>

namespace audio {

class SourceFactory {
public:
    // The source of a device path, or null when no reader accepts the file.
    // A reader that refuses the file is gone before the next is tried.
    static std::unique_ptr<PlaybackSource> make(StringView file_name);
};

}
