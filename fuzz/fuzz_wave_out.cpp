// The file audio device's playback on an untrusted existing output file: it
// decides whether to continue the file or start it anew, then appends a
// buffer. Whatever the file held, the result must be one whole 16-bit PCM
// WAV file whose sizes agree with its length.
#include "platform/WaveFilePlayback.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

std::string output_path()
{
    static const std::filesystem::path dir = [] {
        std::random_device random;
        std::filesystem::path made;
        do
            made = std::filesystem::temp_directory_path() / ("tellmark-fuzz-wave-out-" + std::to_string(random()));
        while (!std::filesystem::create_directory(made));
        return made;
    }();
    return (dir / "out.wav").string();
}

uint32_t get32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = output_path();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The device's format comes from the input's last byte, so the corpus
    // reaches both the continuing and the replacing path.
    const uint8_t pick = size ? data[size - 1] : 0;
    const platform::WAVEFORMATEX format = platform::pcm_format(1 + (pick & 1), (pick & 2) ? 8000 : 44100, (pick & 4) ? 8 : 16);
    platform::MMRESULT error = 0;
    std::string reason;
    auto stream = platform::WaveFilePlayback::open(path, format, true, error, reason);
    if (!stream)
        std::abort();
    const uint8_t buffer[64] = { 1, 2, 3, 4 };
    if (!stream->write(buffer, sizeof buffer))
        std::abort();
    stream.reset();

    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const uint32_t block = (pick & 1) ? 4 : 2;
    if (file.size() < 44 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 8, "WAVEfmt ") != 0
        || file.compare(36, 4, "data") != 0 || get32(file, 40) != file.size() - 44 || get32(file, 4) != file.size() - 8
        || get32(file, 40) % block != 0 || get32(file, 40) < ((pick & 4) ? 128u : 64u))
        std::abort();
    return 0;
}
