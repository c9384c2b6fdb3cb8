/*
 * Chains a file reader to an optional decoder. The constructor links the reader's output to the
 * decoder's input and the destructor unlinks it. output, pull and seek use the decoder when there
 * is one, else the reader alone.
 */
#include "audio/PlaybackSource.h"

#include "audio/StageLink.h"

namespace audio {

PlaybackSource::PlaybackSource(std::unique_ptr<FileReader> reader, std::unique_ptr<PullFilter> decoder, String format_name, String title)
    : m_reader(std::move(reader))
    , m_decoder(std::move(decoder))
    , m_format_name(std::move(format_name))
    , m_title(std::move(title))
{
    if (m_decoder)
        connect(m_reader->output(), m_decoder->input());
}

PlaybackSource::~PlaybackSource()
{
    if (m_decoder)
        disconnect(m_decoder->input());
}

StageOutput& PlaybackSource::output()
{
    return m_decoder ? m_decoder->output() : m_reader->output();
}

AudioChunk PlaybackSource::pull(int32_t count)
{
    return m_decoder ? m_decoder->get_data(count) : m_reader->get_data(count);
}

void PlaybackSource::seek(double seconds)
{
    m_reader->seek(seconds);
    // Decoded data still carried belongs to the old position, so it is dropped.
    if (m_decoder)
        m_decoder->clear_carry();
}

}
