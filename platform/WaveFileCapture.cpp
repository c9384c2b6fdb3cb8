/*
 * Implements the file capture stream. open checks the host path, then has the standard playback
 * readers open the file through a temporary link in the device's \Temp folder. read serves bytes
 * from a buffer of converted audio; when the buffer runs dry, refill pulls up to 16384 frames from
 * the source and rebuilds the converter whenever the source's format changes. Each read then
 * passes the bytes it delivered to the pacer, which fast mode builds with a rate of 0.
 */
#include "platform/WaveFileCapture.h"

#include "audio/PlaybackSource.h"
#include "audio/SourceFactory.h"
#include "audio/StageInput.h"
#include "audio/StageLink.h"
#include "audio/AudioStage.h"
#include "platform/DeviceNamespace.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr int32_t pull_frames = 16384;

// The readers open device paths; the file is offered to them through a
// short-lived link in the device's "\Temp" folder, which goes again as soon
// as the reader holds the file open.
std::unique_ptr<audio::PlaybackSource> open_source(const std::string& host_path)
{
    // The process id and a per-process counter give each open its own link name, such as
    // audio-in-1234-1.wav, so concurrent opens do not collide.
    static std::atomic<uint32_t> counter { 0 };
    const auto temp = DeviceNamespace::current()->to_host(u"\\Temp");
    if (!temp)
        return nullptr;
    std::error_code error;
    // A failure here is not checked on its own; it shows up as the symlink failing.
    fs::create_directories(*temp, error);
    const std::string name = "audio-in-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".wav";
    const fs::path link = fs::path(*temp) / name;
    // The target is made absolute so the link resolves wherever the reader's working directory is.
    fs::create_symlink(fs::absolute(host_path, error), link, error);
    if (error)
        return nullptr;
    String device_path = u"\\Temp\\";
    // Each byte widens to one char16_t, which is exact because the name is built only from ASCII.
    for (char c : name)
        device_path.push_back(static_cast<char16_t>(c));
    auto source = audio::SourceFactory::standard().make(device_path);
    // The link is removed whether or not make produced a source.
    fs::remove(link, error);
    return source;
}

// Pulls from a source's output as the player does: through an input linked to it.
class Puller final : public audio::AudioStage {
public:
    ~Puller() override { unlink(); }
    void on_data(const audio::AudioChunk&) override { }
    audio::AudioChunk get_data(int32_t) override { return {}; }
};

}

std::unique_ptr<WaveFileCapture> WaveFileCapture::open(const std::string& host_path, const WAVEFORMATEX& format,
    bool fast, MMRESULT& error, std::string& reason)
{
    if (host_path.empty()) {
        error = MMSYSERR_BADDEVICEID;
        reason = "file audio capture: no device (TELLMARK_AUDIO_IN is not set)";
        return nullptr;
    }
    std::error_code ignored;
    if (!fs::is_regular_file(host_path, ignored)) {
        error = MMSYSERR_BADDEVICEID;
        reason = "file audio capture: no device (" + host_path + " is not a file)";
        return nullptr;
    }
    auto source = open_source(host_path);
    if (!source) {
        error = MMSYSERR_NODRIVER;
        reason = "file audio capture: " + host_path + " is not a PCM, ADPCM or GSM WAV file";
        return nullptr;
    }
    return std::unique_ptr<WaveFileCapture>(new WaveFileCapture(std::move(source), format, fast));
}

WaveFileCapture::WaveFileCapture(std::unique_ptr<audio::PlaybackSource> source, const WAVEFORMATEX& format, bool fast)
    : m_source(std::move(source))
    , m_target { format.nChannels, format.wBitsPerSample, static_cast<int>(format.nSamplesPerSec) }
    , m_pacer(fast ? 0 : format.nAvgBytesPerSec)
{
}

WaveFileCapture::~WaveFileCapture() = default;

bool WaveFileCapture::refill()
{
    Puller puller;
    // Connected only for this one pull and disconnected before returning, so the source's output
    // is never left linked to the puller, which goes out of scope at return.
    audio::connect(m_source->output(), puller.input());
    const audio::AudioChunk chunk = puller.input().pull(pull_frames);
    audio::disconnect(puller.input());
    if (chunk.is_empty())
        return false;
    const audio::AudioFormat& f = chunk.format();
    const PcmShape from { f.channels, f.bits_per_sample, f.sample_rate };
    // Rebuilt only when the chunk's channels, depth or rate differ from the last chunk's.
    if (!m_converter || !(from == m_converter_from)) {
        m_converter.emplace(from, m_target);
        m_converter_from = from;
    }
    // read calls refill only once the offset reaches the end, so this erase empties the buffer
    // before the new bytes are appended.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_pending_offset));
    m_pending_offset = 0;
    m_converter->convert(chunk.data(), chunk.length(), m_pending);
    return true;
}

size_t WaveFileCapture::read(uint8_t* into, size_t bytes)
{
    size_t done = 0;
    while (done < bytes) {
        // Fewer bytes than asked come back only when refill finds no more data at the end of the
        // file.
        if (m_pending_offset == m_pending.size() && !refill())
            break;
        const size_t n = std::min(bytes - done, m_pending.size() - m_pending_offset);
        std::memcpy(into + done, m_pending.data() + m_pending_offset, n);
        m_pending_offset += n;
        done += n;
    }
    // Paces only what was delivered, so a short read at the end of the file waits less.
    m_pacer.pace(done);
    return done;
}

}
