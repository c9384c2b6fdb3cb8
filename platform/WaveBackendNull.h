// The "null" sound back end: capture gives silence and playback drops the
// sound, both at real-time pace, and neither ever fails or ends.
#pragma once

#include "platform/WaveBackend.h"

namespace platform {

class WaveBackendNull final : public WaveBackend {
public:
    std::unique_ptr<WaveCaptureStream> open_capture(const WAVEFORMATEX& format, MMRESULT& error,
        std::string& reason) override;
    std::unique_ptr<WavePlaybackStream> open_playback(const WAVEFORMATEX& format, MMRESULT& error,
        std::string& reason) override;
};

}
