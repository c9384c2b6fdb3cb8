/*
 * Opens a device file by trying the PCM, ADPCM and GSM readers in that order and keeping the first
 * that accepts it. For ADPCM and GSM, a decoder is linked behind the reader, and pull draws
 * decoded PCM through it; PCM files are pulled straight from the reader. open_host first checks
 * that the host file exists and maps it to a device path, filling error with the reason on each
 * failure. The destructor unlinks the decoder before the members go.
 */
#include "tools/tellmark-audio/WaveSource.h"

#include "audio/StageLink.h"
#include "audio/codec/DecoderADPCM.h"
#include "audio/codec/DecoderGSM.h"
#include "audio/wav/FileReaderADPCM.h"
#include "audio/wav/FileReaderGSM.h"
#include "audio/wav/FileReaderWAV.h"
#include "tools/tellmark-audio/HostFiles.h"

#include <filesystem>

namespace tool {

// Each reader is built on the path and asked is_valid; a rejected one is destroyed at the end of
// its if statement before the next is tried, so the order decides which format wins. Null when
// none accepts.
std::unique_ptr<WaveSource> WaveSource::open(StringView path)
{
    if (auto pcm = std::make_unique<audio::FileReaderWAV>(path); pcm->is_valid())
        return std::unique_ptr<WaveSource>(new WaveSource(std::move(pcm), nullptr, "PCM"));
    if (auto adpcm = std::make_unique<audio::FileReaderADPCM>(path); adpcm->is_valid())
        return std::unique_ptr<WaveSource>(new WaveSource(std::move(adpcm), std::make_unique<audio::DecoderADPCM>(), "ADPCM"));
    if (auto gsm = std::make_unique<audio::FileReaderGSM>(path); gsm->is_valid())
        return std::unique_ptr<WaveSource>(new WaveSource(std::move(gsm), std::make_unique<audio::DecoderGSM>(), "GSM"));
    return nullptr;
}

std::unique_ptr<WaveSource> WaveSource::open_host(const std::string& host_path, HostFiles& host, std::string& error)
{
    // Tested first so that a missing file gets its own message instead of the generic one from
    // open.
    if (!std::filesystem::is_regular_file(host_path)) {
        error = host_path + ": no such file";
        return nullptr;
    }
    const String device_path = host.device_path(host_path);
    // An empty device path means the host cannot offer this file through the device.
    if (device_path.empty()) {
        error = host_path + ": cannot be opened through the device (a name holding \"\\\" cannot)";
        return nullptr;
    }
    auto source = open(device_path);
    // Null here means every reader in open rejected the file.
    if (!source)
        error = host_path + ": not a file this tool can read (PCM, MS ADPCM or GSM 6.10 WAV)";
    return source;
}

WaveSource::WaveSource(std::unique_ptr<audio::FileReaderWave> reader, std::unique_ptr<audio::AudioStage> decoder, const char* name)
    : m_reader(std::move(reader))
    , m_decoder(std::move(decoder))
    , m_format_name(name)
{
    // PCM has no decoder, so nothing is linked; for the others pull asks only the decoder, which
    // is fed from the reader's output.
    if (m_decoder)
        audio::connect(m_reader->output(), m_decoder->input());
}

WaveSource::~WaveSource()
{
    // Unlinked while both stages still exist; the members are destroyed afterwards, decoder before
    // reader.
    if (m_decoder)
        audio::disconnect(m_decoder->input());
}

audio::AudioChunk WaveSource::pull(int32_t count)
{
    return m_decoder ? m_decoder->get_data(count) : m_reader->get_data(count);
}

}
