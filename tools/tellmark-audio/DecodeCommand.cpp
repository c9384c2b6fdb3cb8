// tellmark-audio decode FILE OUT.wav: runs a file through playback's reader
// and decoder (any format playback plays) and writes the PCM to a 16-bit PCM
// WAV file.
#include "audio/wav/FileWriterWAV.h"
#include "tools/tellmark-audio/Command.h"
#include "tools/tellmark-audio/HostFiles.h"
#include "tools/tellmark-audio/PendingOutput.h"
#include "tools/tellmark-audio/HostSource.h"

#include <cstdio>
#include <filesystem>

namespace tool {

namespace {

// Frames per pull, as the player asks for them.
constexpr int32_t pull_frames = 16384;

// PCM files of other sample sizes come out of the reader as they are; the
// output is always 16-bit: unsigned 8-bit samples are centred and scaled up,
// wider signed samples keep their 16 most significant bits.
audio::AudioChunk to_16_bit(const audio::AudioChunk& chunk)
{
    const int32_t bits = chunk.format().bits_per_sample;
    if (bits == 16)
        return chunk;
    const size_t width = static_cast<size_t>((bits + 7) / 8);
    const size_t count = chunk.length() / width;
    audio::AudioFormat format = chunk.format();
    format.bits_per_sample = 16;
    audio::AudioChunk out(count * 2, format);
    uint8_t* to = out.writable_bytes();
    const uint8_t* from = chunk.data();
    for (size_t i = 0; i < count; ++i, from += width, to += 2) {
        if (width == 1) {
            to[0] = 0;
            to[1] = static_cast<uint8_t>(from[0] ^ 0x80);
        } else {
            to[0] = from[width - 2];
            to[1] = from[width - 1];
        }
    }
    return out;
}

int run_decode(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: tellmark-audio decode FILE OUT.wav\n");
        return 2;
    }
    const std::string& in = arguments[0];
    const std::string& out = arguments[1];
    HostFiles host;
    std::string error;
    auto source = HostSource::open_host(in, host, error);
    if (!source) {
        std::fprintf(stderr, "tellmark-audio: %s\n", error.c_str());
        return 1;
    }
    PendingOutput pending(out);
    const String target = host.device_path(pending.temporary_path());
    if (target.empty()) {
        std::fprintf(stderr, "tellmark-audio: %s: cannot write there\n", out.c_str());
        return 1;
    }
    bool ok = true;
    int64_t frames = 0;
    {
        audio::FileWriterWAV writer(target, false);
        for (;;) {
            audio::AudioChunk chunk = source->pull(pull_frames);
            if (chunk.is_empty())
                break;
            frames += static_cast<int64_t>(chunk.frames());
            writer.on_data(to_16_bit(chunk));
            if (!writer.is_ok())
                break;
        }
        ok = writer.is_ok();
        if (ok && frames == 0) {
            // An empty file still gets a header, so the output is a valid WAV.
            writer.on_data(audio::AudioChunk(size_t { 0 }, audio::AudioFormat { source->source().channels(), 16, source->source().sample_rate() }));
        }
    }
    if (!ok || !std::filesystem::exists(pending.temporary_path())) {
        std::fprintf(stderr, "tellmark-audio: %s: writing failed\n", out.c_str());
        return 1;
    }
    if (!pending.commit(error)) {
        std::fprintf(stderr, "tellmark-audio: %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

CommandRegistration registration({ "decode", "decode FILE OUT.wav", run_decode });

}

}
