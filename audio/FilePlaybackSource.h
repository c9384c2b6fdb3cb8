// A playback source over any file reader, with the decoder its format needs
// linked behind it (MP3), or none when the reader hands out PCM itself (Ogg
// Vorbis, Musepack), and the title the file stores.
#pragma once

#include "audio/FileReader.h"
#include "audio/PlaybackSource.h"
#include "audio/PullFilter.h"

#include <memory>

namespace audio {

class FilePlaybackSource final : public PlaybackSource {
public:
    FilePlaybackSource(std::unique_ptr<FileReader> reader, std::unique_ptr<PullFilter> decoder, String format_name, String title);
    ~FilePlaybackSource() override;

    bool is_valid() override { return m_reader->is_valid(); }
    bool at_end() override { return m_reader->at_end(); }
    int32_t channels() override { return m_reader->channels(); }
    int32_t bits_per_sample() override { return m_reader->bits_per_sample(); }
    int32_t sample_rate() override { return m_reader->sample_rate(); }
    int32_t bit_rate() override { return m_reader->bit_rate(); }
    double duration() override { return m_reader->duration(); }
    void seek(double seconds) override;

    StageOutput& output() override { return m_decoder ? m_decoder->output() : m_reader->output(); }
    const String& format_name() const override { return m_format_name; }
    const String& title() const override { return m_title; }

private:
    std::unique_ptr<FileReader> m_reader;
    std::unique_ptr<PullFilter> m_decoder;
    String m_format_name;
    String m_title;
};

}
