/*
 * Maps a format name to the stages of one recording. standard() builds one shared table from
 * standard_rows() on first use. find() scans the rows in order and compares names exactly, so with
 * duplicate names the first row wins. make() asks the row for its writer first and its encoder
 * second, then wraps both in a RecordPipeline. A row without an encoder maker gives the pipeline a
 * null encoder, so PCM goes to the writer as it is.
 */
#include "audio/WriterFactory.h"

#include "audio/codec/EncoderADPCM.h"
#include "audio/codec/EncoderGSM.h"
#include "audio/mp3/EncoderMP3.h"
#include "audio/mp3/FileWriterMP3.h"
#include "audio/wav/FileWriterADPCM.h"
#include "audio/wav/FileWriterGSM.h"
#include "audio/wav/FileWriterWAV.h"

namespace audio {

namespace {

// One row per recording format; a row appears when its stages exist.
std::vector<WriterRow> standard_rows()
{
    return {
        { u"PCM", nullptr, make_writer<FileWriterWAV> },
        { u"mp3", make_encoder<EncoderMP3>, make_writer<FileWriterMP3> },
        { u"ADPCM", make_encoder<EncoderADPCM>, make_writer<FileWriterADPCM> },
        { u"GSM", make_encoder<EncoderGSM>, make_writer<FileWriterGSM> },
    };
}

}

WriterFactory::WriterFactory(std::vector<WriterRow> rows)
    : m_rows(std::move(rows))
{
}

const WriterFactory& WriterFactory::standard()
{
    // A function-local static is built once, on the first call, and C++ makes that first
    // initialisation thread-safe.
    static const WriterFactory factory(standard_rows());
    return factory;
}

const WriterRow* WriterFactory::find(StringView format_name) const
{
    for (const auto& row : m_rows)
        if (row.format_name == format_name)
            return &row;
    return nullptr;
}

bool WriterFactory::has_format(StringView format_name) const
{
    return find(format_name) != nullptr;
}

std::unique_ptr<RecordPipeline> WriterFactory::make(const WriterParams& params) const
{
    const WriterRow* row = find(params.format_name);
    if (!row || !row->make_writer)
        return nullptr;
    std::unique_ptr<FileWriter> writer = row->make_writer(params);
    if (!writer)
        return nullptr;
    // The encoder is made only after the writer exists, so a missing row or a failed writer never
    // leaves an encoder behind.
    std::unique_ptr<AudioStage> encoder = row->make_encoder ? row->make_encoder(params) : nullptr;
    return std::make_unique<RecordPipeline>(params.format_name, std::move(encoder), std::move(writer));
}

std::unique_ptr<RecordPipeline> WriterFactory::make(const String& file_name, const String& format_name,
    int32_t channels, int32_t bits_per_sample, int32_t sample_rate, int32_t bit_rate, bool append) const
{
    return make(WriterParams { file_name, format_name, channels, bits_per_sample, sample_rate, bit_rate, append });
}

}
