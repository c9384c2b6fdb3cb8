// One frame of an ID3v2 tag as held in memory: its four-character identifier,
// its flags and its data (the frame size is the data's length).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

struct Id3Frame {
    std::string id;
    uint16_t flags { 0 };
    std::vector<uint8_t> data;
};

}
