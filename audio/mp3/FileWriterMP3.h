// The last stage of an MP3 recording: gathers the encoded bytes pushed into
// it and writes them to the file in batches of up to 16384 bytes. In append
// mode it continues an existing file (a new note's tag, or an earlier
// recording of the same note); otherwise it creates the file, and removes it
// again when nothing was written.
//
//   open --write of a batch or big chunk--> open (all written)
//   open --short write--> ended: the file is cut back to where that write
//                         began, so it ends with the last whole chunk of
//                         frames; later chunks are dropped
//   any --destruction--> buffer written, file closed
//
// | transition     | function               |
// |----------------|------------------------|
// | open -> ended  | on_data, flush, dtor   |
#pragma once

#include "audio/FileWriter.h"
#include "audio/WriterParams.h"
#include "core/File.h"
#include "core/Text.h"

#include <cstdint>
#include <vector>

namespace audio {

class FileWriterMP3 : public FileWriter {
public:
    static constexpr size_t buffer_size = 16384;

    FileWriterMP3(StringView file_name, bool append);
    explicit FileWriterMP3(const WriterParams& params)
        : FileWriterMP3(params.file_name, params.append)
    {
    }
    // Writes what is buffered; a created file that stayed empty is deleted.
    ~FileWriterMP3() override;

    // Buffers the chunk's bytes, writing the buffer first when they would
    // overflow it; a chunk larger than the buffer is written directly.
    void on_data(const AudioChunk& chunk) override;
    // The file is open and no write has failed.
    bool is_ok() override;
    // Writes what is buffered now, so the file holds everything received.
    // The recording calls it whenever the active buffer has run empty, so a
    // process that is killed loses at most what arrived since. False when
    // the write failed.
    bool flush();
    // Bytes received, counting those the file held when opened for appending.
    int64_t total_bytes() override;

private:
    // Writes bytes at the end of the file; on a short write cuts the file
    // back to its length before, ends writing and logs the message.
    bool write_out(const uint8_t* data, size_t size, const char* message);

    String m_file_name;
    bool m_append;
    os::File m_file;
    std::vector<uint8_t> m_buffer;
    size_t m_fill { 0 };
    bool m_ok { true };
    int64_t m_total { 0 };
};

}
