/*
 * Collects PCM samples in m_block until it holds one input block, then hands the full block to
 * encode(). Push callers feed each coded block downstream. Pull callers get the blocks completed
 * by one pull, joined into a single chunk. The first accepted chunk fixes the format. A refused
 * format leaves m_block empty, so the next chunk tries set_up again.
 */
#include "audio/codec/BlockEncoder.h"

#include <algorithm>
#include <cstring>

namespace audio {

std::vector<AudioChunk> BlockEncoder::take(const AudioChunk& chunk)
{
    std::vector<AudioChunk> blocks;
    if (chunk.is_empty())
        return blocks;
    if (m_block.empty()) {
        const size_t frames = chunk.format().bits_per_sample == 16 ? set_up(chunk.format()) : 0;
        if (frames == 0)
            return blocks;
        m_format = chunk.format();
        m_block.resize(frames * static_cast<size_t>(m_format.channels));
        m_fill = 0;
    }
    if (chunk.format() != m_format)
        return blocks;
    // Whole samples only: a stray odd byte cannot belong to any sample.
    const size_t samples = chunk.length() / sizeof(int16_t);
    const uint8_t* from = chunk.data();
    size_t done = 0;
    while (done < samples) {
        // Copies only up to the block's free space. With 320-sample blocks and an empty block, a
        // 500-sample chunk completes one block and leaves 180 samples held for the next chunk.
        const size_t n = std::min(samples - done, m_block.size() - m_fill);
        std::memcpy(m_block.data() + m_fill, from + done * sizeof(int16_t), n * sizeof(int16_t));
        m_fill += n;
        done += n;
        if (m_fill == m_block.size()) {
            blocks.push_back(encode(m_block.data()));
            m_fill = 0;
        }
    }
    return blocks;
}

void BlockEncoder::on_data(const AudioChunk& chunk)
{
    os::Locker guard(m_lock);
    for (auto& block : take(chunk))
        m_output.feed(block);
}

AudioChunk BlockEncoder::get_data(int32_t count)
{
    os::Locker guard(m_lock);
    auto blocks = take(m_input.pull(count));
    if (blocks.empty())
        return {};
    size_t total = 0;
    for (auto& block : blocks)
        total += block.length();
    // All blocks take the first one's format and block size, since they come from one set-up.
    AudioChunk joined(total, blocks.front().format());
    joined.set_block_size(blocks.front().block_size());
    size_t offset = 0;
    for (auto& block : blocks)
        offset += joined.copy_in(offset, block);
    return joined;
}

}
