/*
 * Implements the null back end with two stream types that each hold a RealTimePacer built from the
 * format's byte rate, so callers block about as long as a real device would while no sound moves.
 * Capture restarts its pacer on start, and playback restarts its pacer on resume and discard.
 */
#include "platform/WaveBackendNull.h"

#include "platform/RealTimePacer.h"

#include <cstring>

namespace platform {

namespace {

class SilentCapture final : public WaveCaptureStream {
public:
    explicit SilentCapture(const WAVEFORMATEX& format)
        : m_pacer(format.nAvgBytesPerSec)
        , m_silence(format.wBitsPerSample == 8 ? 0x80 : 0)
    {
    }
    size_t read(uint8_t* into, size_t bytes) override
    {
        // Every byte asked for is filled, so this stream never reads short and never ends.
        std::memset(into, m_silence, bytes);
        m_pacer.pace(bytes);
        return bytes;
    }
    void start() override { m_pacer.restart(); }

private:
    RealTimePacer m_pacer;
    int m_silence;
};

class DroppingPlayback final : public WavePlaybackStream {
public:
    explicit DroppingPlayback(const WAVEFORMATEX& format)
        : m_pacer(format.nAvgBytesPerSec)
    {
    }
    // The bytes are never looked at; only their count sets how long the call blocks, and the write
    // always succeeds.
    bool write(const uint8_t*, size_t count) override
    {
        m_pacer.pace(count);
        return true;
    }
    void resume() override { m_pacer.restart(); }
    void discard() override { m_pacer.restart(); }

private:
    RealTimePacer m_pacer;
};

}

std::unique_ptr<WaveCaptureStream> WaveBackendNull::open_capture(const WAVEFORMATEX& format, MMRESULT&, std::string&)
{
    return std::make_unique<SilentCapture>(format);
}

std::unique_ptr<WavePlaybackStream> WaveBackendNull::open_playback(const WAVEFORMATEX& format, MMRESULT&, std::string&)
{
    return std::make_unique<DroppingPlayback>(format);
}

}
