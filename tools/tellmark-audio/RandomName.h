// Eight random hex digits, for names of temporary files and folders that
// several runs of the tool may create side by side.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace tool {

inline std::string random_suffix()
{
    std::random_device device;
    std::uniform_int_distribution<uint32_t> pick;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", pick(device));
    return text;
}

}
