/*
 * Copies share a reference-counted SharedBlock. A copy adds a reference, a move takes the pointer
 * and leaves the source empty, and release() drops one reference. sub_view and truncate change
 * only the pointer and length. fill and copy_in write through writable_bytes, which gives this
 * chunk a private block first whenever anyone else still holds the current one.
 */
#include "audio/AudioChunk.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace audio {

AudioChunk::AudioChunk(size_t capacity, AudioFormat format)
    : m_block(SharedBlock::create(capacity))
    , m_data(m_block->bytes())
    , m_length(capacity)
    , m_format(format)
{
}

AudioChunk::AudioChunk(const void* source, size_t length, AudioFormat format)
    : AudioChunk(length, format)
{
    // The length check lets a null source with length 0 through without calling memcpy.
    if (length)
        std::memcpy(m_data, source, length);
}

AudioChunk::AudioChunk(const AudioChunk& other)
    : m_block(other.m_block)
    , m_data(other.m_data)
    , m_length(other.m_length)
    , m_format(other.m_format)
    , m_block_size(other.m_block_size)
{
    if (m_block)
        m_block->add_ref();
}

AudioChunk::AudioChunk(AudioChunk&& other) noexcept
    : m_block(std::exchange(other.m_block, nullptr))
    , m_data(std::exchange(other.m_data, nullptr))
    , m_length(std::exchange(other.m_length, 0))
    , m_format(std::exchange(other.m_format, {}))
    , m_block_size(std::exchange(other.m_block_size, 0))
{
}

AudioChunk& AudioChunk::operator=(const AudioChunk& other)
{
    if (this != &other) {
        // The temporary copy adds its reference before the move releases ours, so assigning a
        // chunk that shares our block never frees that block in between.
        AudioChunk copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AudioChunk& AudioChunk::operator=(AudioChunk&& other) noexcept
{
    if (this != &other) {
        // The old block loses our reference before the other chunk's pointers are taken over;
        // format and block size are overwritten right after.
        release();
        m_block = std::exchange(other.m_block, nullptr);
        m_data = std::exchange(other.m_data, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_format = std::exchange(other.m_format, {});
        m_block_size = std::exchange(other.m_block_size, 0);
    }
    return *this;
}

AudioChunk::~AudioChunk()
{
    release();
}

void AudioChunk::release()
{
    if (m_block)
        m_block->release();
    m_block = nullptr;
    m_data = nullptr;
    m_length = 0;
}

AudioChunk AudioChunk::sub_view(size_t offset, size_t length) const
{
    // Copying first gives the view its own reference. Example on a 100-byte chunk: sub_view(80,
    // 50) keeps offset 80 with length min(50, 20) = 20, and sub_view(150, 10) clamps the offset to
    // 100 and gives length 0.
    AudioChunk view(*this);
    offset = std::min(offset, m_length);
    view.m_data = m_data ? m_data + offset : nullptr;
    view.m_length = std::min(length, m_length - offset);
    return view;
}

size_t AudioChunk::frames() const
{
    const int32_t frame = m_format.frame_bytes();
    // A frame size of 0 (the empty format) would divide by zero. Example: 16-bit stereo has 4-byte
    // frames, so 1000 bytes give 250 frames.
    return frame > 0 ? m_length / static_cast<size_t>(frame) : 0;
}

uint8_t* AudioChunk::writable_bytes()
{
    if (m_block && m_block->reference_count() != 1) {
        // The new block holds only the viewed bytes, so after the copy m_data points at its start
        // and bytes outside the view are left behind.
        SharedBlock* own = SharedBlock::create(m_length);
        if (m_length)
            std::memcpy(own->bytes(), m_data, m_length);
        // The old reference is dropped only after memcpy has read through m_data, which still
        // points into the old block.
        m_block->release();
        m_block = own;
        m_data = own->bytes();
    }
    return m_data;
}

void AudioChunk::fill(uint8_t value)
{
    if (m_length)
        std::memset(writable_bytes(), value, m_length);
}

size_t AudioChunk::copy_in(size_t offset, const AudioChunk& source)
{
    if (offset >= m_length)
        return 0;
    // Example: a 10-byte chunk, offset 6 and an 8-byte source give count min(8, 4) = 4.
    const size_t count = std::min(source.length(), m_length - offset);
    if (count) {
        // Take the source pointer before a copy on write could change ours:
        // the source may be a view on this very block.
        AudioChunk keep(source);
        // Because keep holds a reference, a source on this same block forces writable_bytes to
        // copy, and keep.data() still points at the unchanged old bytes.
        std::memmove(writable_bytes() + offset, keep.data(), count);
    }
    return count;
}

void AudioChunk::truncate(size_t length)
{
    // min never lengthens the view, so bytes beyond the current length cannot be exposed.
    m_length = std::min(m_length, length);
}

}
