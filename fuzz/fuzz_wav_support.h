// What the WAV fuzz targets share: each input becomes the contents of one
// file on a temporary device, since the readers work on files.
#pragma once

#include "audio/StageLink.h"
#include "core/Text.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fuzzwav {

// Writes the input to "\in.wav" on a device in a private temporary folder
// and returns that device path.
inline String put_input(const uint8_t* data, size_t size)
{
    // A folder of this process alone (several fuzzers may run at once),
    // removed when the process ends.
    struct Device {
        std::filesystem::path dir;
        Device()
        {
            std::random_device random;
            do
                dir = std::filesystem::temp_directory_path() / ("tellmark-fuzz-wav-" + std::to_string(random()));
            while (!std::filesystem::create_directory(dir));
            setenv("TELLMARK_DEVICE", dir.c_str(), 1);
            setenv("TELLMARK_CARDS", "", 1);
        }
        ~Device()
        {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    };
    static const Device device;
    std::ofstream(device.dir / "in.wav", std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return u"\\in.wav";
}

// A block-coded reader with its decoder behind it, as in playback: parse,
// queries, seeks, and every block pulled and decoded.
template<typename Reader, typename Decoder>
int fuzz_block_reader(const uint8_t* data, size_t size)
{
    const String path = put_input(data, size);
    Reader reader(path);
    Decoder decoder;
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

}
