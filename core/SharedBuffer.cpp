/*
 * A buffer whose holders share one byte vector until one of them writes or resizes; detach then
 * gives that holder its own copy.
 */
#include "core/SharedBuffer.h"

namespace os {

SharedBuffer::SharedBuffer(size_t size)
    : m_bytes(std::make_shared<std::vector<uint8_t>>(size))
{
}

SharedBuffer::SharedBuffer(const uint8_t* data, size_t size)
    : m_bytes(std::make_shared<std::vector<uint8_t>>(data, data + size))
{
}

void SharedBuffer::detach()
{
    // A default buffer gets an empty vector here, so writable_data and resize always have a vector
    // to work on.
    if (!m_bytes)
        m_bytes = std::make_shared<std::vector<uint8_t>>();
    else if (m_bytes.use_count() > 1)
        m_bytes = std::make_shared<std::vector<uint8_t>>(*m_bytes);
}

uint8_t* SharedBuffer::writable_data()
{
    detach();
    return m_bytes->data();
}

void SharedBuffer::resize(size_t size)
{
    detach();
    m_bytes->resize(size);
}

}
