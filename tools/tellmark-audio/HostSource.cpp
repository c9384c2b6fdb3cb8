#include "tools/tellmark-audio/HostSource.h"

#include "audio/SourceFactory.h"
#include "tools/tellmark-audio/HostFiles.h"

#include <filesystem>

namespace tool {

std::unique_ptr<audio::PlaybackSource> open_host_source(const std::string& host_path, HostFiles& host, std::string& error)
{
    if (!std::filesystem::is_regular_file(host_path)) {
        error = host_path + ": no such file";
        return nullptr;
    }
    auto source = audio::SourceFactory::make(host.device_path(host_path));
    if (!source)
        error = host_path + ": not a file this tool can read (PCM, MS ADPCM or GSM 6.10 WAV, Ogg Vorbis, Musepack or MP3)";
    return source;
}

}
