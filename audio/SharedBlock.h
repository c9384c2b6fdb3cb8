// A reference-counted byte block under AudioChunks. The count changes only
// atomically, so chunks on one block may live on different threads; the block
// frees itself when the last holder releases it.
#pragma once

#include "core/AtomicCounter.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

class SharedBlock {
public:
    // A new block of capacity bytes (contents unspecified) with count 1.
    static SharedBlock* create(size_t capacity);

    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    void add_ref() { m_references.increment(); }
    // Drops one reference; the block deletes itself when none is left.
    void release();
    int32_t reference_count() const { return m_references.value(); }

    uint8_t* bytes() { return m_bytes.get(); }
    const uint8_t* bytes() const { return m_bytes.get(); }
    size_t capacity() const { return m_capacity; }

private:
    explicit SharedBlock(size_t capacity);
    ~SharedBlock() = default;

    os::AtomicCounter m_references { 1 };
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_capacity;
};

}
