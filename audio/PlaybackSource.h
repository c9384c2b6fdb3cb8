// What playback plays: a file's reader, the decoder linked behind it when the
// format needs one, the format name and a title to show. The player links
// its input to output(); tools without a player pull().
#pragma once

#include "audio/FileReader.h"
#include "audio/PullFilter.h"
#include "core/Text.h"

#include <memory>

namespace audio {

class PlaybackSource {
public:
    // decoder may be null: the reader's own output is the source's.
    PlaybackSource(std::unique_ptr<FileReader> reader, std::unique_ptr<PullFilter> decoder, String format_name, String title = {});
    // Unlinks reader and decoder; whatever the output is linked to must be
    // unlinked first by its owner.
    ~PlaybackSource();
    PlaybackSource(const PlaybackSource&) = delete;
    PlaybackSource& operator=(const PlaybackSource&) = delete;

    FileReader& reader() { return *m_reader; }
    // The end of the chain, where 16-bit PCM (or a PCM file's own samples)
    // comes out.
    StageOutput& output();
    // "PCM", "ADPCM", "GSM", "Vorbis", "MPC" or "mp3".
    const String& format_name() const { return m_format_name; }
    // The ID3v1 title of an MP3 file that has one; empty otherwise.
    const String& title() const { return m_title; }

    // Up to count frames of PCM from the end of the chain; empty at the end.
    AudioChunk pull(int32_t count);
    // The reader moves to that time and the decoder drops what it carried.
    void seek(double seconds);

private:
    std::unique_ptr<FileReader> m_reader;
    std::unique_ptr<PullFilter> m_decoder;
    String m_format_name;
    String m_title;
};

}
