// tellmark-audio info FILE: the format, channels, sample rate, bits, bit rate
// and duration of a file, as playback would find them.
#include "tools/tellmark-audio/Command.h"
#include "tools/tellmark-audio/HostFiles.h"
#include "tools/tellmark-audio/WaveSource.h"

#include <cstdio>
#include <filesystem>

namespace tool {

namespace {

int run_info(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: tellmark-audio info FILE\n");
        return 2;
    }
    const std::string& file = arguments[0];
    if (!std::filesystem::is_regular_file(file)) {
        std::fprintf(stderr, "tellmark-audio: %s: no such file\n", file.c_str());
        return 1;
    }
    HostFiles host;
    auto source = WaveSource::open(host.device_path(file));
    if (!source) {
        std::fprintf(stderr, "tellmark-audio: %s: not a file this tool can read (PCM, MS ADPCM or GSM 6.10 WAV)\n", file.c_str());
        return 1;
    }
    auto& reader = source->reader();
    std::printf("format: %s\n", source->format_name());
    std::printf("channels: %d\n", reader.channels());
    std::printf("sample rate: %d\n", reader.sample_rate());
    std::printf("bits: %d\n", reader.bits_per_sample());
    std::printf("bit rate: %d\n", reader.bit_rate());
    std::printf("duration: %.3f\n", reader.duration());
    return 0;
}

CommandRegistration registration({ "info", "info FILE", run_info });

}

}
