// The PCM WAV reader on untrusted files: parse, every query, seeks and reads
// to the end; then the append-mode writer, which parses the same header,
// cuts the file to its audio and adds a chunk.
#include "audio/wav/FileReaderWAV.h"
#include "audio/wav/FileWriterWAV.h"
#include "fuzz/fuzz_wav_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String path = fuzzwav::put_input(data, size);
    audio::AudioFormat format;
    {
        audio::FileReaderWAV reader(path);
        const double duration = reader.duration();
        if (!reader.is_valid() && (duration != 0.0 || !reader.at_end()))
            std::abort();
        format = { reader.channels(), reader.bits_per_sample(), reader.sample_rate() };
        // Accepted files have figures a device can have, and none wraps.
        if (reader.is_valid() && (format.sample_rate < 1 || format.sample_rate > 1000000 || format.channels < 1
                                     || format.channels > 255 || reader.bit_rate() < 0))
            std::abort();
        reader.seek(duration / 2);
        reader.seek(-1.0);
        reader.seek(1e300);
        reader.seek(0.0);
        size_t total = 0;
        for (int i = 0; i < 1000; ++i) {
            auto chunk = reader.get_data(4096);
            if (chunk.is_empty())
                break;
            if (chunk.length() % static_cast<size_t>(reader.block_align()) != 0)
                std::abort();
            total += chunk.length();
        }
        if (total > size)
            std::abort();
    }
    {
        audio::FileWriterWAV writer(path, true);
        audio::AudioChunk chunk(size_t { 64 }, format);
        chunk.fill(1);
        writer.on_data(chunk);
    }
    return 0;
}
