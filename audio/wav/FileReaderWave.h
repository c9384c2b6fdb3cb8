// What the three WAV readers share: the first stage of a playback chain. It
// parses the header with its variant and hands out whole frames (PCM) or
// whole blocks (ADPCM, GSM) from the data chunk, with the queries the
// playback source needs (format, bit rate, duration, seek).
#pragma once

#include "audio/FileReader.h"
#include "audio/wav/RiffFile.h"
#include "audio/wav/WaveHeader.h"
#include "core/Text.h"

#include <cstdint>
#include <memory>

namespace audio {

class FileReaderWave : public FileReader {
public:
    ~FileReaderWave() override { unlink(); }
    // PCM: count frames; block-coded: count blocks. An empty chunk when not
    // valid or at the end. A short read makes a PCM reader invalid; a
    // block-coded one returns the whole blocks it got and steps back to the
    // last block boundary.
    AudioChunk get_data(int32_t count) override;
    bool is_valid() override;
    bool at_end() override;
    int32_t channels() override;
    int32_t bits_per_sample() override;
    int32_t sample_rate() override;
    int32_t bit_rate() override;
    // 0 for an invalid reader.
    double duration() override;
    // Moves to the frame (or block) holding that time, clamped to the data.
    void seek(double seconds) override;
    // Frames per block (1 for PCM), and bytes per frame or block.
    uint32_t samples_per_block();
    uint32_t block_align();

protected:
    FileReaderWave(StringView file_name, std::unique_ptr<WaveExtension> extension, bool block_coded);

private:
    int64_t data_end() const { return static_cast<int64_t>(m_header.data_offset) + m_header.data_size; }

    WaveHeader m_header;
    RiffFile m_file;
    bool m_block_coded;
    bool m_valid { false };
    int64_t m_position { 0 };
};

}
