/*
 * Decodes a whole file into memory by pulling chunks from the source chain through a sink that
 * ignores pushes. It then plays the buffer as one waveOut header with no callback, polling the
 * header until the device marks it done. Decoding stops at the first empty chunk, at a chunk whose
 * format differs from the first, or at the 30-second limit, so the buffer always holds a single
 * format.
 */
#include "platform/SoundPlayer.h"

#include "audio/AudioStage.h"
#include "audio/PlaybackSource.h"
#include "audio/SourceFactory.h"
#include "audio/StageLink.h"
#include "core/Log.h"
#include "platform/WaveApi.h"

#include <chrono>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr int32_t pull_frames = 16384;
constexpr uint32_t max_seconds = 30;

// A sink that exists only so its input can pull from the source; it unlinks on destruction so the
// source is not left pointing at it.
class Puller final : public audio::AudioStage {
public:
    ~Puller() override { unlink(); }
    void on_data(const audio::AudioChunk&) override { }
    audio::AudioChunk get_data(int32_t) override { return {}; }
};

}

bool play_sound(StringView path)
{
    auto source = audio::SourceFactory::standard().make(path);
    if (!source) {
        os::get_log() << "play_sound cannot read " << path << "\n";
        return false;
    }
    Puller puller;
    audio::connect(source->output(), puller.input());
    std::vector<uint8_t> bytes;
    audio::AudioFormat format;
    for (;;) {
        const audio::AudioChunk chunk = puller.input().pull(pull_frames);
        // A format change would make the bytes unplayable under one WAVEFORMATEX, so reading stops
        // there.
        if (chunk.is_empty() || (!format.is_empty() && chunk.format() != format))
            break;
        format = chunk.format();
        const size_t limit = static_cast<size_t>(format.bytes_per_second()) * max_seconds;
        // Copies only what fits under limit. For example, with limit 1000, 900 bytes held and a
        // 300-byte chunk, it copies 100 bytes.
        bytes.insert(bytes.end(), chunk.data(), chunk.data() + std::min(chunk.length(), limit - std::min(limit, bytes.size())));
        if (bytes.size() >= limit)
            break;
    }
    audio::disconnect(puller.input());
    if (bytes.empty())
        return false;

    const WAVEFORMATEX wave = pcm_format(format.channels, format.sample_rate, format.bits_per_sample);
    HWAVEOUT device = 0;
    // CALLBACK_NULL means no notices are posted; the end of playback is found by polling the
    // header flags below.
    if (MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &wave, 0, 0, CALLBACK_NULL)) {
        os::get_log() << "play_sound waveOutOpen=" << result << "\n";
        return false;
    }
    WAVEHDR header;
    header.lpData = bytes.data();
    header.dwBufferLength = static_cast<uint32_t>(bytes.size());
    bool played = waveOutPrepareHeader(device, &header, WAVEHDR_SIZE) == MMSYSERR_NOERROR
        && waveOutWrite(device, &header, WAVEHDR_SIZE) == MMSYSERR_NOERROR;
    // header_flags() reads with acquire ordering because the device sets WHDR_DONE on its own
    // thread; the 5 ms sleep keeps the wait from spinning.
    while (played && !(header_flags(header) & WHDR_DONE))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Reset runs before unprepare so the header is out of the device's hands, also when the write
    // failed partway.
    waveOutReset(device);
    waveOutUnprepareHeader(device, &header, WAVEHDR_SIZE);
    waveOutClose(device);
    return played;
}

}
