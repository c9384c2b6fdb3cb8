// A capture stream that plays a WAV file into the device: the file is opened
// through the playback readers (PCM, ADPCM or GSM WAV), converted to the
// capture format, and ends like an unplugged device at the end of the file.
#pragma once

#include "platform/PcmConverter.h"
#include "platform/RealTimePacer.h"
#include "platform/WaveBackend.h"

#include <memory>
#include <optional>
#include <vector>

namespace audio {
class PlaybackSource;
}

namespace platform {

class WaveFileCapture final : public WaveCaptureStream {
public:
    // Null with error and reason when the file cannot be read.
    static std::unique_ptr<WaveFileCapture> open(const std::string& host_path, const WAVEFORMATEX& format, bool fast,
        MMRESULT& error, std::string& reason);
    ~WaveFileCapture() override;

    size_t read(uint8_t* into, size_t bytes) override;
    void start() override { m_pacer.restart(); }

private:
    WaveFileCapture(std::unique_ptr<audio::PlaybackSource> source, const WAVEFORMATEX& format, bool fast);
    // Pulls and converts more of the file; false at its end.
    bool refill();

    std::unique_ptr<audio::PlaybackSource> m_source;
    PcmShape m_target;
    std::optional<PcmConverter> m_converter;
    PcmShape m_converter_from;
    std::vector<uint8_t> m_pending;
    size_t m_pending_offset { 0 };
    RealTimePacer m_pacer;
};

}
