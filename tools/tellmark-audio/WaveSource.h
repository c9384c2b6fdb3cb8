// A file opened as playback opens it: the readers tried in the playback
// order (PCM, MS ADPCM, GSM 6.10 WAV; the other readers are not part of this
// tool), the first that accepts the file kept, with its decoder linked
// behind it. Pulling gives 16-bit PCM (or the PCM file's own samples).
#pragma once

#include "audio/AudioStage.h"
#include "audio/wav/FileReaderWave.h"
#include "core/Text.h"

#include <memory>
#include <string>

namespace tool {

class HostFiles;

class WaveSource {
public:
    // The source of a device path, or null when no reader accepts the file.
    static std::unique_ptr<WaveSource> open(StringView path);
    // The source of a host file offered through host; null with error set to
    // "FILE: no such file" or "FILE: not a file this tool can read (...)".
    static std::unique_ptr<WaveSource> open_host(const std::string& host_path, HostFiles& host, std::string& error);
    ~WaveSource();

    audio::FileReaderWave& reader() { return *m_reader; }
    const char* format_name() const { return m_format_name; }
    // Up to count frames of PCM; empty at the end.
    audio::AudioChunk pull(int32_t count);

private:
    WaveSource(std::unique_ptr<audio::FileReaderWave> reader, std::unique_ptr<audio::AudioStage> decoder, const char* name);

    std::unique_ptr<audio::FileReaderWave> m_reader;
    std::unique_ptr<audio::AudioStage> m_decoder;
    const char* m_format_name;
};

}
