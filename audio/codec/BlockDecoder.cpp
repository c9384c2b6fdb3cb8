/*
 * Turns block-coded chunks into 16-bit PCM on both the pull and push paths, which share one lock.
 * The pull path keeps decoded frames in m_carry between calls. Pushed chunks are decoded and
 * passed on whole without touching the carry.
 */
#include "audio/codec/BlockDecoder.h"

#include <algorithm>

namespace audio {

AudioChunk BlockDecoder::get_data(int32_t count)
{
    os::Locker guard(m_lock);
    if (count <= 0)
        return {};
    // A pull that decodes to nothing is followed by another pull; only an empty pull ends the
    // loop.
    while (m_carry.is_empty()) {
        AudioChunk pulled = m_input.pull(blocks_for(count));
        if (pulled.is_empty())
            break;
        m_carry = decode(pulled);
    }
    if (m_carry.is_empty())
        return {};
    const size_t frame = static_cast<size_t>(m_carry.format().frame_bytes());
    // Example: 500 frames of 2 bytes take 1000 bytes of a 1280-byte carry, leaving 280 bytes for
    // the next call.
    const size_t take = std::min(frame * static_cast<size_t>(count), m_carry.length());
    AudioChunk front = m_carry.sub_view(0, take);
    m_carry = m_carry.sub_view(take, m_carry.length() - take);
    if (m_carry.is_empty())
        m_carry = {};
    return front;
}

void BlockDecoder::on_data(const AudioChunk& chunk)
{
    os::Locker guard(m_lock);
    AudioChunk decoded = decode(chunk);
    if (!decoded.is_empty())
        m_output.feed(decoded);
}

void BlockDecoder::clear_carry()
{
    os::Locker guard(m_lock);
    m_carry = {};
}

}
