// The stages that turn one recording's PCM into a file: an optional encoder
// linked into a file writer. Its input is where the chain above feeds it.
// Destruction takes the encoder down first, so its last output is flushed into
// the writer, which then finalises the file.
#pragma once

#include "audio/AudioStage.h"
#include "audio/FileWriter.h"
#include "core/Text.h"

#include <memory>

namespace audio {

class RecordPipeline {
public:
    // encoder may be null: the writer then takes the PCM itself.
    RecordPipeline(String format_name, std::unique_ptr<AudioStage> encoder, std::unique_ptr<FileWriter> writer);
    ~RecordPipeline();
    RecordPipeline(const RecordPipeline&) = delete;
    RecordPipeline& operator=(const RecordPipeline&) = delete;

    StageInput& input();
    bool is_writer_ok();
    // Makes the file hold everything the writer received so far (see
    // FileWriter::flush); the recording calls it when the active buffer has
    // run empty.
    bool flush_writer();
    bool has_encoder() const { return m_encoder != nullptr; }
    // What the writer has taken so far (see FileWriter::total_bytes).
    int64_t written_bytes() { return m_writer->total_bytes(); }
    const String& format_name() const { return m_format_name; }

private:
    String m_format_name;
    // The writer outlives the encoder, which flushes into it when destroyed.
    std::unique_ptr<FileWriter> m_writer;
    std::unique_ptr<AudioStage> m_encoder;
};

}
