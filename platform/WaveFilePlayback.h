// A playback stream into a 16-bit PCM WAV file: every buffer played is
// appended, 8-bit sound widened to 16 bits. A file that already holds 16-bit
// PCM of the same channels and rate is continued, anything else there is
// replaced. The header is brought up to date after every write, so the file
// is whole at every moment. With no file named the sound is dropped.
#pragma once

#include "platform/HostFile.h"
#include "platform/RealTimePacer.h"
#include "platform/WaveBackend.h"

#include <vector>

namespace platform {

class WaveFilePlayback final : public WavePlaybackStream {
public:
    // Null with error and reason when the file cannot be written.
    static std::unique_ptr<WaveFilePlayback> open(const std::string& host_path, const WAVEFORMATEX& format, bool fast,
        MMRESULT& error, std::string& reason);

    bool write(const uint8_t* bytes, size_t count) override;
    void resume() override { m_pacer.restart(); }
    void discard() override { m_pacer.restart(); }

private:
    WaveFilePlayback(HostFile file, uint32_t data_bytes, const WAVEFORMATEX& format, bool fast);
    // Continues a matching file: its data size, or -1 when it must be made anew.
    static int64_t matching_data_size(HostFile& file, const WAVEFORMATEX& format);
    static bool write_header(HostFile& file, const WAVEFORMATEX& format, uint32_t data_bytes);

    HostFile m_file;
    uint32_t m_data_bytes;
    WAVEFORMATEX m_format;
    RealTimePacer m_pacer;
    std::vector<uint8_t> m_wide;
};

}
