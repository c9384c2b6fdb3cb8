/*
 * Heap blocks start with one reference, and a zero capacity allocates no bytes, so bytes() is then
 * null.
 */
#include "audio/SharedBlock.h"

namespace audio {

SharedBlock* SharedBlock::create(size_t capacity)
{
    return new SharedBlock(capacity);
}

SharedBlock::SharedBlock(size_t capacity)
    : m_bytes(capacity ? std::make_unique_for_overwrite<uint8_t[]>(capacity) : nullptr)
    , m_capacity(capacity)
{
}

void SharedBlock::release()
{
    if (m_references.decrement() == 0)
        delete this;
}

}
