// Plays Musepack files (stream versions 7 and 8): the Musepack decoder
// library reads the file through our file object and hands out PCM, which
// this reader turns into 16-bit samples.
#pragma once

#include "audio/FileReader.h"
#include "core/File.h"
#include "core/Text.h"

#include <mpc/mpcdec.h>

#include <cstdint>
#include <vector>

namespace audio {

class FileReaderMPC : public FileReader {
public:
    explicit FileReaderMPC(StringView file_name);
    ~FileReaderMPC() override;

    // Frames handed out by one pull at most (one frame more may come along).
    static constexpr int32_t max_frames = 8192;

    // Whole decoded frames as 16-bit PCM, until count frames (at most
    // max_frames) are gathered; fewer at the end of the stream or before an
    // error, empty then.
    AudioChunk get_data(int32_t count) override;

    bool is_valid() override;
    // The reader's own sample position has reached the total.
    bool at_end() override;
    int32_t channels() override;
    int32_t bits_per_sample() override { return 16; }
    int32_t sample_rate() override;
    // The stream's average bit rate.
    int32_t bit_rate() override;
    // Total samples / sample rate.
    double duration() override;
    void seek(double seconds) override;

private:
    static mpc_int32_t read_callback(mpc_reader* reader, void* buffer, mpc_int32_t size);
    static mpc_bool_t seek_callback(mpc_reader* reader, mpc_int32_t offset);
    static mpc_int32_t tell_callback(mpc_reader* reader);
    static mpc_int32_t size_callback(mpc_reader* reader);
    static mpc_bool_t can_seek_callback(mpc_reader* reader);

    os::File m_file;
    mpc_reader m_reader {};
    mpc_demux* m_demux { nullptr };
    mpc_streaminfo m_info {};
    int64_t m_total { 0 };
    int64_t m_position { 0 };
    std::vector<MPC_SAMPLE_FORMAT> m_samples;
};

}
