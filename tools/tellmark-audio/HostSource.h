// A host file opened as playback opens it (audio::SourceFactory): the readers
// tried in the playback order, the first that accepts the file kept, with
// its decoder linked behind it. The tool pulls from the end of the chain as
// the player would.
#pragma once

#include "audio/AudioStage.h"
#include "audio/PlaybackSource.h"
#include "core/Text.h"

#include <memory>
#include <string>

namespace tool {

class HostFiles;

class HostSource {
public:
    // The source of a device path, or null when no reader accepts the file.
    static std::unique_ptr<HostSource> open(StringView path);
    // The source of a host file offered through host; null with error set to
    // "FILE: no such file" or "FILE: not a file this tool can read (...)".
    static std::unique_ptr<HostSource> open_host(const std::string& host_path, HostFiles& host, std::string& error);
    ~HostSource();

    audio::PlaybackSource& source() { return *m_source; }
    // Up to count frames of PCM; empty at the end.
    audio::AudioChunk pull(int32_t count) { return m_tap.input().pull(count); }

private:
    // The consumer end, standing where the player stands.
    class Tap : public audio::AudioStage {
    public:
        void on_data(const audio::AudioChunk&) override {}
        audio::AudioChunk get_data(int32_t) override { return {}; }
    };

    explicit HostSource(std::unique_ptr<audio::PlaybackSource> source);

    std::unique_ptr<audio::PlaybackSource> m_source;
    Tap m_tap;
};

}
