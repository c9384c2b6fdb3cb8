// The "file" sound back end: capture reads a WAV file (TELLMARK_AUDIO_IN)
// converted to the format asked for and ends like an unplugged device at its
// end; playback appends to a 16-bit PCM WAV file (TELLMARK_AUDIO_OUT) or
// drops the sound when none is named. Real-time pace unless fast.
#pragma once

#include "platform/WaveBackend.h"

namespace platform {

class WaveBackendFile final : public WaveBackend {
public:
    WaveBackendFile(std::string capture_path, std::string playback_path, bool fast);

    std::unique_ptr<WaveCaptureStream> open_capture(const WAVEFORMATEX& format, MMRESULT& error,
        std::string& reason) override;
    std::unique_ptr<WavePlaybackStream> open_playback(const WAVEFORMATEX& format, MMRESULT& error,
        std::string& reason) override;

private:
    std::string m_capture_path;
    std::string m_playback_path;
    bool m_fast;
};

}
