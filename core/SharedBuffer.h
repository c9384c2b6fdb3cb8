// A reference-counted byte buffer that copies its data before the first write
// while it is shared, so every holder sees its own bytes unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace os {

class SharedBuffer {
public:
    SharedBuffer() = default;
    explicit SharedBuffer(size_t size);
    SharedBuffer(const uint8_t* data, size_t size);

    size_t size() const { return m_bytes ? m_bytes->size() : 0; }
    long reference_count() const { return m_bytes.use_count(); }
    const uint8_t* data() const { return m_bytes ? m_bytes->data() : nullptr; }
    // Writable bytes; the buffer is made unshared first.
    uint8_t* writable_data();
    void resize(size_t size);

private:
    void detach();
    std::shared_ptr<std::vector<uint8_t>> m_bytes;
};

}
