/*
 * A filter stage that works both ways. get_data pulls from the input, transforms into a carry and
 * hands out its front part. on_data transforms pushed chunks and feeds them on. m_lock serializes
 * both, as well as clear_carry.
 */
#include "audio/PullFilter.h"

#include <algorithm>

namespace audio {

AudioChunk PullFilter::get_data(int32_t count)
{
    os::Locker guard(m_lock);
    if (count <= 0)
        return {};
    // Pulling goes on while transform yields nothing; an empty pull means the input is dry.
    while (m_carry.is_empty()) {
        AudioChunk pulled = m_input.pull(pull_count(count));
        if (pulled.is_empty())
            break;
        m_carry = transform(pulled);
    }
    if (m_carry.is_empty())
        return {};
    // Example: with 4-byte frames and a count of 100, at most 400 bytes are taken, and the rest
    // stays in the carry.
    const size_t take = std::min(bytes_for(count, m_carry), m_carry.length());
    AudioChunk front = m_carry.sub_view(0, take);
    if (take == m_carry.length())
        m_carry = {};
    else
        m_carry = m_carry.sub_view(take, m_carry.length() - take);
    return front;
}

void PullFilter::on_data(const AudioChunk& chunk)
{
    os::Locker guard(m_lock);
    AudioChunk result = transform(chunk);
    if (!result.is_empty())
        m_output.feed(result);
}

void PullFilter::clear_carry()
{
    os::Locker guard(m_lock);
    m_carry = {};
}

size_t PullFilter::bytes_for(int32_t count, const AudioChunk& carry) const
{
    const size_t unit = carry.block_size() > 0 ? static_cast<size_t>(carry.block_size())
                                               : static_cast<size_t>(carry.format().frame_bytes());
    // A carry without a usable format is handed out whole.
    return unit ? unit * static_cast<size_t>(count) : carry.length();
}

}
