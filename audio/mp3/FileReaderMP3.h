// The first stage of MP3 playback: finds the frames of an MPEG audio file
// and hands them out one at a time to the decoder behind it. The first frame
// that another frame of the same stream follows is the reference; only
// frames matching it are handed out, so garbage and tags between frames are
// stepped over. Duration and seeking work from an average bit rate sampled
// at up to 20 places of the file rather than from a scan of every frame.
#pragma once

#include "audio/FileReader.h"
#include "audio/mp3/Mp3FrameHeader.h"
#include "core/File.h"
#include "core/Text.h"

#include <cstdint>
#include <vector>

namespace audio {

class FileReaderMP3 : public FileReader {
public:
    static constexpr size_t buffer_size = 10000;
    // Bytes kept buffered ahead of the read position, more than a frame.
    static constexpr size_t keep_ahead = 2000;
    // Bytes after a frame the decoder may read: at least this many go along.
    static constexpr size_t frame_guard = 8;

    // Opens the file and looks for its reference frame; is_valid() tells
    // whether one was found (an empty file is valid and holds nothing).
    explicit FileReaderMP3(StringView file_name);
    ~FileReaderMP3() override;

    // The next frame matching the reference: keep_ahead bytes from its start
    // (more for a longer frame), so the start of the next frame comes along,
    // zeros where the file ends, and the frame length as the chunk's block
    // size. Empty at the end of the file, after a read failure or when not
    // valid.
    AudioChunk get_data(int32_t count) override;

    bool is_valid() override;
    bool at_end() override;
    int32_t channels() override;
    // Of the decoded PCM.
    int32_t bits_per_sample() override { return 16; }
    int32_t sample_rate() override;
    // The average bit rate, in bit/s.
    int32_t bit_rate() override;
    // file size x 8 / average bit rate; 0 when there is no average.
    double duration() override;
    // To seconds x average bit rate in bytes, clamped to the file; the next
    // frame is found from there.
    void seek(double seconds) override;

    Mp3FrameHeader reference();
    // In kbit/s, rounded.
    int32_t average_kbps();

private:
    size_t unread() const { return m_fill - m_position; }
    // Tops the buffer up so that at least want bytes are unread, unless the
    // whole file has been read. True when bytes arrived.
    bool read_more(size_t want = keep_ahead);
    // Empties the buffer and reads on from the file position offset.
    bool reposition(int64_t offset);
    // The header at the read position when it is a frame start confirmed by
    // a following frame of the same stream (and, with a reference, of its
    // stream); else none.
    std::optional<Mp3FrameHeader> confirmed_frame(const Mp3FrameHeader* reference);
    // Steps forward to the next confirmed frame starting before the file
    // offset limit; false at the end of the file or the limit.
    bool find_confirmed(const Mp3FrameHeader* reference, Mp3FrameHeader& header, int64_t limit = INT64_MAX);
    void measure_average();

    os::File m_file;
    int64_t m_size { 0 };
    int64_t m_file_position { 0 }; // bytes of the file read so far
    std::vector<uint8_t> m_buffer;
    size_t m_fill { 0 };
    size_t m_position { 0 };
    bool m_ok { true };
    bool m_valid { false };
    Mp3FrameHeader m_reference;
    int64_t m_first_frame { 0 };
    bool m_resync { false };
    int32_t m_average_kbps { 0 };
};

}
