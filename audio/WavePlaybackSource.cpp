/*
 * Wraps a WAV-family reader, with an optional decoder linked behind it, as a playback source; the
 * link is cut on destruction.
 */
#include "audio/WavePlaybackSource.h"

#include "audio/StageLink.h"

namespace audio {

WavePlaybackSource::WavePlaybackSource(std::unique_ptr<FileReaderWave> reader, std::unique_ptr<PullFilter> decoder,
    String format_name)
    : m_reader(std::move(reader))
    , m_decoder(std::move(decoder))
    , m_format_name(std::move(format_name))
{
    if (m_decoder)
        connect(m_reader->output(), m_decoder->input());
}

WavePlaybackSource::~WavePlaybackSource()
{
    if (m_decoder)
        disconnect(m_decoder->input());
}

int32_t WavePlaybackSource::bits_per_sample()
{
    // Block decoders hand out 16-bit PCM whatever the file stores.
    return m_decoder ? 16 : m_reader->bits_per_sample();
}

void WavePlaybackSource::seek(double seconds)
{
    if (m_decoder) {
        // Holding the decoder's lock keeps a pull through it from running between the seek and the
        // cleared carry, so no data from before the seek is mixed with the new data.
        os::Locker lock(m_decoder->lock());
        m_reader->seek(seconds);
        m_decoder->clear_carry();
    } else {
        m_reader->seek(seconds);
    }
}

}
