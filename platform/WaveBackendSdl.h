// The default sound back end: SDL audio (PipeWire, PulseAudio or ALSA behind
// it). Devices are opened at the format asked for and SDL converts. The
// audio subsystem starts on the first open; what the sound libraries print
// on stderr while starting and opening goes to the log instead of the user.
#pragma once

#include "platform/WaveBackend.h"

namespace platform {

class WaveBackendSdl final : public WaveBackend {
public:
    ~WaveBackendSdl() override;

    std::unique_ptr<WaveCaptureStream> open_capture(const WAVEFORMATEX& format, MMRESULT& error,
        std::string& reason) override;
    std::unique_ptr<WavePlaybackStream> open_playback(const WAVEFORMATEX& format, MMRESULT& error,
        std::string& reason) override;

private:
    // Starts SDL audio once; false with the reason when it cannot.
    bool start(std::string& why);
    // The opened SDL device id, or 0 with error and reason set.
    uint32_t open_device(bool capture, const WAVEFORMATEX& format, MMRESULT& error, std::string& reason);

    bool m_started { false };
    bool m_failed { false };
    std::string m_start_error;
};

}
