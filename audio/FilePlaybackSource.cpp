/*
 * Links the reader's output to the decoder's input when there is a decoder and unlinks it on
 * destruction. Seeks go to the reader.
 */
#include "audio/FilePlaybackSource.h"

#include "audio/StageLink.h"

namespace audio {

FilePlaybackSource::FilePlaybackSource(std::unique_ptr<FileReader> reader, std::unique_ptr<PullFilter> decoder,
    String format_name, String title)
    : m_reader(std::move(reader))
    , m_decoder(std::move(decoder))
    , m_format_name(std::move(format_name))
    , m_title(std::move(title))
{
    if (m_decoder)
        connect(m_reader->output(), m_decoder->input());
}

FilePlaybackSource::~FilePlaybackSource()
{
    // The decoder's input drops its link to the reader before the members are destroyed.
    if (m_decoder)
        disconnect(m_decoder->input());
}

void FilePlaybackSource::seek(double seconds)
{
    if (!m_decoder) {
        m_reader->seek(seconds);
        return;
    }
    // Under the decoder's lock no pull is half-way between the two.
    os::Locker lock(m_decoder->lock());
    m_reader->seek(seconds);
    // Without this, carry left over from the old position would play after the seek.
    m_decoder->clear_carry();
}

}
