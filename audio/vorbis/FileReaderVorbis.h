// Plays Ogg Vorbis files: the integer Vorbis decoder library reads the file
// through our file object and hands out 16-bit PCM.
#pragma once

#include "audio/FileReader.h"
#include "core/File.h"
#include "core/Text.h"

#include <tremor/ivorbisfile.h>

#include <cstdint>

namespace audio {

class FileReaderVorbis : public FileReader {
public:
    // Frames handed out by one pull at most.
    static constexpr int32_t max_frames = 8192;

    explicit FileReaderVorbis(StringView file_name);
    ~FileReaderVorbis() override;

    // Up to min(count, 8192) frames of 16-bit PCM, fewer only at the end of
    // the stream or before an error; empty then.
    AudioChunk get_data(int32_t count) override;

    bool is_valid() override;
    // The decoder's sample position has reached the total.
    bool at_end() override;
    int32_t channels() override;
    int32_t bits_per_sample() override { return 16; }
    int32_t sample_rate() override;
    // The library's average bit rate.
    int32_t bit_rate() override;
    // Total samples / sample rate.
    double duration() override;
    void seek(double seconds) override;

private:
    static size_t read_callback(void* buffer, size_t size, size_t count, void* self);
    static int seek_callback(void* self, ogg_int64_t offset, int whence);
    static int close_callback(void* self);
    static long tell_callback(void* self);

    os::File m_file;
    OggVorbis_File m_vorbis {};
    bool m_valid { false };
    int32_t m_channels { 0 };
    int32_t m_sample_rate { 0 };
    int64_t m_total { 0 };
};

}
