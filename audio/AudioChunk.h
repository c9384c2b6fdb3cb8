// A view on a SharedBlock plus the format of the audio in it. Copies share the
// block; writing through writable_bytes() first gives this chunk a private
// copy when others hold the block too, so their bytes never change under them.
// An empty chunk (length 0, format 0, 0, 0) is every "no data" answer.
#pragma once

#include "audio/AudioFormat.h"
#include "audio/SharedBlock.h"

#include <cstddef>
#include <cstdint>

namespace audio {

class AudioChunk {
public:
    AudioChunk() = default;
    // A new block of capacity bytes (contents unspecified), viewed whole.
    explicit AudioChunk(size_t capacity, AudioFormat format = {});
    // A new block filled with a copy of the source bytes.
    AudioChunk(const void* source, size_t length, AudioFormat format = {});
    AudioChunk(const AudioChunk& other);
    AudioChunk(AudioChunk&& other) noexcept;
    AudioChunk& operator=(const AudioChunk& other);
    AudioChunk& operator=(AudioChunk&& other) noexcept;
    ~AudioChunk();

    // A view on part of this chunk sharing its block; offset and length are
    // clamped to this view.
    AudioChunk sub_view(size_t offset, size_t length) const;

    const uint8_t* data() const { return m_data; }
    size_t length() const { return m_length; }
    bool is_empty() const { return m_length == 0; }

    const AudioFormat& format() const { return m_format; }
    void set_format(const AudioFormat& format) { m_format = format; }
    // Bytes per block of block-coded data (ADPCM, GSM); 0 for PCM.
    int32_t block_size() const { return m_block_size; }
    void set_block_size(int32_t bytes) { m_block_size = bytes; }
    // length / frame bytes; 0 for an empty chunk or the empty format.
    size_t frames() const;

    // The viewed bytes, copied into a private block first while shared.
    uint8_t* writable_bytes();
    void fill(uint8_t value);
    // Copies min(source length, length - offset) bytes of source into this
    // chunk at offset (copy on write) and returns that count.
    size_t copy_in(size_t offset, const AudioChunk& source);
    // Shortens the view to at most length bytes (the block is kept).
    void truncate(size_t length);

    // Holders of the block under this view (0 for an empty chunk).
    int32_t block_references() const { return m_block ? m_block->reference_count() : 0; }

private:
    void release();

    SharedBlock* m_block { nullptr };
    uint8_t* m_data { nullptr };
    size_t m_length { 0 };
    AudioFormat m_format;
    int32_t m_block_size { 0 };
};

}
