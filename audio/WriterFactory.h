// Makes the RecordPipeline for a format name. Each format is one row: the
// name (compared exactly) and the functions that make its encoder (or none)
// and its writer. A name without a row yields no pipeline.
//
// Adding a format is one line in standard_rows() in WriterFactory.cpp:
//     { u"ADPCM", make_encoder<EncoderADPCM>, make_writer<FileWriterADPCM> },
// where the stage classes have a constructor taking const WriterParams&
// (or write a lambda of the same shape instead of the templates).
#pragma once

#include "audio/FileWriter.h"
#include "audio/RecordPipeline.h"
#include "audio/WriterParams.h"
#include "core/Text.h"

#include <functional>
#include <memory>
#include <vector>

namespace audio {

using EncoderMaker = std::function<std::unique_ptr<AudioStage>(const WriterParams&)>;
using WriterMaker = std::function<std::unique_ptr<FileWriter>(const WriterParams&)>;

struct WriterRow {
    String format_name;
    EncoderMaker make_encoder; // empty: the writer takes PCM directly
    WriterMaker make_writer;
};

template<typename Encoder>
std::unique_ptr<AudioStage> make_encoder(const WriterParams& params)
{
    return std::make_unique<Encoder>(params);
}

template<typename Writer>
std::unique_ptr<FileWriter> make_writer(const WriterParams& params)
{
    return std::make_unique<Writer>(params);
}

class WriterFactory {
public:
    explicit WriterFactory(std::vector<WriterRow> rows);
    // The formats the program records.
    static const WriterFactory& standard();

    // The pipeline for params.format_name, or null when no row has that name
    // or the row could not make its writer.
    std::unique_ptr<RecordPipeline> make(const WriterParams& params) const;
    // The same with the arguments spelled out.
    std::unique_ptr<RecordPipeline> make(const String& file_name, const String& format_name, int32_t channels,
        int32_t bits_per_sample, int32_t sample_rate, int32_t bit_rate, bool append) const;
    bool has_format(StringView format_name) const;

private:
    const WriterRow* find(StringView format_name) const;

    std::vector<WriterRow> m_rows;
};

}
