// tellmark-audio info FILE: the format, channels, sample rate, bits, bit rate
// and duration of a file, as playback would find them (the duration is the
// reader's estimate: for MP3 from its average bit rate), and an MP3 file's
// ID3v1 title.
#include "audio/wav/FileReaderADPCM.h"
#include "audio/wav/FileReaderGSM.h"
#include "tools/tellmark-audio/Command.h"
#include "tools/tellmark-audio/HostFiles.h"
#include "tools/tellmark-audio/HostSource.h"

#include <cstdio>

namespace tool {

namespace {

// The bits per sample the file stores: the block-coded WAV formats are
// played as 16-bit PCM, but their header says what they hold.
int32_t stored_bits(StringView path, audio::PlaybackSource& source)
{
    if (source.format_name() == u"ADPCM")
        return audio::FileReaderADPCM(path).bits_per_sample();
    if (source.format_name() == u"GSM")
        return audio::FileReaderGSM(path).bits_per_sample();
    return source.bits_per_sample();
}

int run_info(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: tellmark-audio info FILE\n");
        return 2;
    }
    const std::string& file = arguments[0];
    HostFiles host;
    std::string error;
    auto source = HostSource::open_host(file, host, error);
    if (!source) {
        std::fprintf(stderr, "tellmark-audio: %s\n", error.c_str());
        return 1;
    }
    auto& reader = source->source();
    std::printf("format: %s\n", text::to_utf8(source->source().format_name()).c_str());
    std::printf("channels: %d\n", reader.channels());
    std::printf("sample rate: %d\n", reader.sample_rate());
    std::printf("bits: %d\n", stored_bits(host.device_path(file), reader));
    std::printf("bit rate: %d\n", reader.bit_rate());
    std::printf("duration: %.3f\n", reader.duration());
    if (!source->source().title().empty())
        std::printf("title: %s\n", text::to_utf8(source->source().title()).c_str());
    return 0;
}

CommandRegistration registration({ "info", "info FILE", run_info });

}

}
