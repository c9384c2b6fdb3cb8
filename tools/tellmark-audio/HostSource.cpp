/*
 * Opens a file as playback does and wraps the resulting source with a tap linked to its output, so
 * the tool can pull decoded PCM; open_host first checks the host file and maps it to a device path
 * through HostFiles.
 */
#include "tools/tellmark-audio/HostSource.h"

#include "audio/SourceFactory.h"
#include "audio/StageLink.h"
#include "tools/tellmark-audio/HostFiles.h"

#include <filesystem>

namespace tool {

std::unique_ptr<HostSource> HostSource::open(StringView path)
{
    auto source = audio::SourceFactory::standard().make(path);
    return source ? std::unique_ptr<HostSource>(new HostSource(std::move(source))) : nullptr;
}

std::unique_ptr<HostSource> HostSource::open_host(const std::string& host_path, HostFiles& host, std::string& error)
{
    // A missing file fails here, before any folder link is made for it.
    if (!std::filesystem::is_regular_file(host_path)) {
        error = host_path + ": no such file";
        return nullptr;
    }
    const String device_path = host.device_path(host_path);
    if (device_path.empty()) {
        error = host_path + ": cannot be opened through the device (a name holding \"\\\" cannot)";
        return nullptr;
    }
    auto source = open(device_path);
    if (!source)
        error = host_path + ": not a file this tool can read (PCM, MS ADPCM or GSM 6.10 WAV, Ogg Vorbis, Musepack or MP3)";
    return source;
}

HostSource::HostSource(std::unique_ptr<audio::PlaybackSource> source)
    : m_source(std::move(source))
{
    audio::connect(m_source->output(), m_tap.input());
}

HostSource::~HostSource()
{
    // m_tap is destroyed before m_source, so the link is cut here first.
    audio::connect(m_source->output(), nullptr);
}

}
