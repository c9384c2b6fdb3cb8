// What the WAV fuzz targets share: each input becomes the contents of one
// file on a temporary device, since the readers work on files.
#pragma once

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
    static const std::string root = [] {
        // A folder of this process alone: several fuzzers may run at once.
        std::random_device random;
        std::filesystem::path dir;
        do
            dir = std::filesystem::temp_directory_path() / ("tellmark-fuzz-wav-" + std::to_string(random()));
        while (!std::filesystem::create_directory(dir));
        setenv("TELLMARK_DEVICE", dir.c_str(), 1);
        setenv("TELLMARK_CARDS", "", 1);
        return dir.string();
    }();
    std::ofstream(root + "/in.wav", std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return u"\\in.wav";
}

}
