/*
 * Gives every stream a default skip that reads the bytes into a scratch buffer and discards them.
 */
#include "audio/id3/Id3Stream.h"

#include <algorithm>
#include <array>

namespace audio {

size_t Id3Stream::skip(size_t size)
{
    std::array<uint8_t, 4096> scratch;
    size_t done = 0;
    while (done < size) {
        // Skipping 10000 bytes reads 4096, 4096, then 1808; a short read ends the loop.
        auto piece = std::min(size - done, scratch.size());
        auto got = read(scratch.data(), piece);
        done += got;
        if (got < piece)
            break;
    }
    return done;
}

}
