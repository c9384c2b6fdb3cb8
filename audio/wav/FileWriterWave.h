// What the three WAV writers share: the last stage of a recording chain,
// which appends every chunk pushed into it to a WAV file and keeps the
// header right. The variant in the WaveHeader decides the format.
//
//   create mode:  (no file) --first chunk the variant accepts--> writing
//   append mode:  existing file parsed and cut to its audio --> writing
//                 (a missing or empty file starts as in create mode)
//   writing --short write or failed header--> failed (chunks pass unwritten)
//   any --destruction--> sizes written into the header, file closed
//
// | transition               | function        |
// |--------------------------|-----------------|
// | create mode -> writing   | on_data         |
// | append mode -> writing   | constructor     |
// | writing -> failed        | on_data         |
// | -> finalised             | destructor      |
#pragma once

#include "audio/FileWriter.h"
#include "audio/wav/RiffFile.h"
#include "audio/wav/WaveHeader.h"
#include "core/Text.h"

#include <cstdint>
#include <memory>

namespace audio {

class FileWriterWave : public FileWriter {
public:
    // Brings the header's sizes up to date and closes the file. A writer in
    // create mode that never got a chunk leaves no file.
    ~FileWriterWave() override;

    // Writes the chunk's whole frames (or blocks) and passes the chunk on to
    // the output. A chunk in another format than the file's is dropped
    // without error; after a failure chunks pass through unwritten.
    void on_data(const AudioChunk& chunk) override;
    bool is_ok() override;
    // Frames (PCM) or blocks written to the file so far, counting those an
    // appended file held already.
    int64_t units_written();
    uint32_t data_bytes();

protected:
    using Defaults = void (*)(WaveHeader&);
    FileWriterWave(StringView file_name, bool append, std::unique_ptr<WaveExtension> extension, Defaults defaults);

private:
    // In create mode: takes the format from the first chunk, creates the
    // file and writes the header. False leaves ok clear (header failed) or
    // set (the variant refused the chunk, which passes unwritten).
    bool start_file(const AudioChunk& chunk);
    // Opens an existing file for appending; a missing or empty one switches
    // to create mode. False when the file is not one of ours to continue.
    bool open_for_append();
    // Writes whole units of the chunk; on a short write cuts the file back to
    // the last whole unit and returns false.
    bool write_units(const AudioChunk& chunk);

    String m_file_name;
    WaveHeader m_header;
    RiffFile m_file;
    bool m_ok { true };
    // True when the file's header was parsed rather than written by us, so
    // only its size fields may be rewritten.
    bool m_appending { false };
    int64_t m_units { 0 };
};

}
