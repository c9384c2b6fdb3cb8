// What the waveform-audio stand-in needs of a sound back end: capture and
// playback streams opened at a PCM format. The header bookkeeping, notices
// and threads live above it (WaveInPort, WaveOutPort), so a back end only
// moves bytes at its own pace.
//
// Back ends: SDL audio (default), "file" (TELLMARK_AUDIO_IN/OUT) and "null",
// chosen by TELLMARK_AUDIO when the first device opens.
#pragma once

#include "platform/WaveApi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class WaveCaptureStream {
public:
    virtual ~WaveCaptureStream() = default;
    // Fills up to bytes (whole frames), blocking at the device's pace; fewer
    // bytes than asked only when the device has ended (unplugged, end of
    // input), and it gives nothing after that.
    virtual size_t read(uint8_t* into, size_t bytes) = 0;
    virtual void start() { }
    virtual void stop() { }
};

class WavePlaybackStream {
public:
    virtual ~WavePlaybackStream() = default;
    // Plays whole frames, blocking at the device's pace; false when the
    // device is gone (the sound is dropped).
    virtual bool write(const uint8_t* bytes, size_t count) = 0;
    virtual void pause() { }
    virtual void resume() { }
    // Drops what is queued but not heard yet.
    virtual void discard() { }
    // Waits until what is queued has been heard.
    virtual void drain() { }
};

class WaveBackend {
public:
    virtual ~WaveBackend() = default;
    // A stream, or null with an error code and a reason naming the device.
    virtual std::unique_ptr<WaveCaptureStream> open_capture(const WAVEFORMATEX& format, MMRESULT& error,
        std::string& reason)
        = 0;
    virtual std::unique_ptr<WavePlaybackStream> open_playback(const WAVEFORMATEX& format, MMRESULT& error,
        std::string& reason)
        = 0;

    // The back end TELLMARK_AUDIO names ("file", "null", anything else SDL).
    static std::unique_ptr<WaveBackend> from_environment();
};

}
