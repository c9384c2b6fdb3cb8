/*
 * Keeps the file back end's two host paths and its pace flag and passes them unchanged to a new
 * file capture or playback stream on each open.
 */
#include "platform/WaveBackendFile.h"

#include "platform/WaveFileCapture.h"
#include "platform/WaveFilePlayback.h"

namespace platform {

WaveBackendFile::WaveBackendFile(std::string capture_path, std::string playback_path, bool fast)
    : m_capture_path(std::move(capture_path))
    , m_playback_path(std::move(playback_path))
    , m_fast(fast)
{
}

std::unique_ptr<WaveCaptureStream> WaveBackendFile::open_capture(const WAVEFORMATEX& format, MMRESULT& error,
    std::string& reason)
{
    // The error code and reason come entirely from the stream's own open; this class adds none.
    return WaveFileCapture::open(m_capture_path, format, m_fast, error, reason);
}

std::unique_ptr<WavePlaybackStream> WaveBackendFile::open_playback(const WAVEFORMATEX& format, MMRESULT& error,
    std::string& reason)
{
    return WaveFilePlayback::open(m_playback_path, format, m_fast, error, reason);
}

}
