// The MP3 reader with its decoder on untrusted files, as playback runs them:
// the source factory's MP3 row (reference frame, sampled average, ID3v1
// title), every query, seeks, and every frame pulled and decoded.
#include "audio/StageLink.h"
#include "audio/mp3/DecoderMP3.h"
#include "audio/mp3/FileReaderMP3.h"
#include "fuzz/fuzz_wav_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String path = fuzzwav::put_input(data, size);
    audio::FileReaderMP3 reader(path);
    audio::DecoderMP3 decoder;
    audio::connect(reader.output(), decoder.input());
    const double duration = reader.duration();
    if (!reader.is_valid() && (duration != 0.0 || !reader.at_end()))
        std::abort();
    reader.seek(duration * 0.6);
    decoder.clear_carry();
    reader.seek(-1.0);
    reader.seek(0.0);
    decoder.clear_carry();
    for (int i = 0; i < 5000; ++i) {
        auto chunk = decoder.get_data(16384);
        if (chunk.is_empty())
            break;
        if (chunk.format().bits_per_sample != 16 || chunk.format().channels < 1 || chunk.format().channels > 2)
            std::abort();
    }
    audio::disconnect(decoder.input());
    return 0;
}
