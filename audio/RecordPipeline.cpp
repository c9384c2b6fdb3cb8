/*
 * Builds and owns one recording's encoder and writer, linking the encoder's output to the writer's
 * input when there is an encoder; input() points at whichever of the two comes first.
 */
#include "audio/RecordPipeline.h"

#include "audio/StageLink.h"

namespace audio {

RecordPipeline::RecordPipeline(String format_name, std::unique_ptr<AudioStage> encoder, std::unique_ptr<FileWriter> writer)
    : m_format_name(std::move(format_name))
    , m_writer(std::move(writer))
    , m_encoder(std::move(encoder))
{
    if (m_encoder)
        connect(m_encoder->output(), m_writer->input());
}

RecordPipeline::~RecordPipeline()
{
    // The encoder's destructor pushes its last frames into the writer.
    m_encoder.reset();
    m_writer.reset();
}

StageInput& RecordPipeline::input()
{
    // Without an encoder the chain above feeds PCM straight into the writer.
    return m_encoder ? m_encoder->input() : m_writer->input();
}

bool RecordPipeline::is_writer_ok()
{
    return m_writer->is_ok();
}

bool RecordPipeline::flush_writer()
{
    return m_writer->flush();
}

}
