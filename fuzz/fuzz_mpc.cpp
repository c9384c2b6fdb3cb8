// The Musepack reader on untrusted files: open, every query, seeks, and
// every chunk pulled.
#include "audio/mpc/FileReaderMPC.h"
#include "fuzz/fuzz_wav_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String path = fuzzwav::put_input(data, size);
    audio::FileReaderMPC reader(path);
    const double duration = reader.duration();
    // An invalid file must report zero duration and already be at its end.
    if (!reader.is_valid() && (duration != 0.0 || !reader.at_end()))
        std::abort();
    reader.bit_rate();
    // Seeks to the middle, before the start and back to the start before reading.
    reader.seek(duration * 0.5);
    reader.seek(-2.0);
    reader.seek(0.0);
    // Caps the pull at 5000 chunks so a reader that never ends still stops.
    for (int i = 0; i < 5000; ++i) {
        auto chunk = reader.get_data(16384);
        if (chunk.is_empty())
            break;
        if (chunk.format().channels < 1 || chunk.format().channels > 2)
            std::abort();
    }
    return 0;
}
