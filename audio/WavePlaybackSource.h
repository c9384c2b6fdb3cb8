// A playback source over one of the WAV readers, with the block decoder
// behind it for ADPCM and GSM files.
#pragma once

#include "audio/PlaybackSource.h"
#include "audio/PullFilter.h"
#include "audio/wav/FileReaderWave.h"

#include <memory>

namespace audio {

class WavePlaybackSource final : public PlaybackSource {
public:
    // decoder may be null (PCM files are played as they are).
    WavePlaybackSource(std::unique_ptr<FileReaderWave> reader, std::unique_ptr<PullFilter> decoder, String format_name);
    ~WavePlaybackSource() override;

    bool is_valid() override { return m_reader->is_valid(); }
    bool at_end() override { return m_reader->at_end(); }
    int32_t channels() override { return m_reader->channels(); }
    int32_t bits_per_sample() override;
    int32_t sample_rate() override { return m_reader->sample_rate(); }
    int32_t bit_rate() override { return m_reader->bit_rate(); }
    double duration() override { return m_reader->duration(); }
    void seek(double seconds) override;

    StageOutput& output() override { return m_decoder ? m_decoder->output() : m_reader->output(); }
    const String& format_name() const override { return m_format_name; }
    const String& title() const override { return m_title; }

private:
    std::unique_ptr<FileReaderWave> m_reader;
    std::unique_ptr<PullFilter> m_decoder;
    String m_format_name;
    String m_title;
};

}
