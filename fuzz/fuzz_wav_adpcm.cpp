// The ADPCM WAV reader on untrusted files, with DecoderADPCM behind it as in
// playback: parse, queries, seeks, and every block pulled and decoded.
#include "audio/StageLink.h"
#include "audio/codec/DecoderADPCM.h"
#include "audio/wav/FileReaderADPCM.h"
#include "fuzz/fuzz_wav_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String path = fuzzwav::put_input(data, size);
    audio::FileReaderADPCM reader(path);
    audio::DecoderADPCM decoder;
    audio::connect(reader.output(), decoder.input());
    const double duration = reader.duration();
    if (!reader.is_valid() && (duration != 0.0 || !reader.at_end()))
        std::abort();
    reader.seek(duration * 0.7);
    reader.seek(-5.0);
    reader.seek(0.0);
    for (int i = 0; i < 1000; ++i) {
        auto chunk = decoder.get_data(16384);
        if (chunk.is_empty())
            break;
        if (chunk.format().bits_per_sample != 16 || chunk.frames() > 16384)
            std::abort();
    }
    audio::disconnect(decoder.input());
    return 0;
}
