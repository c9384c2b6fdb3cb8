// A 32-bit counter that threads increment and decrement atomically.
#pragma once

#include <atomic>
#include <cstdint>

namespace os {

class AtomicCounter {
public:
    explicit AtomicCounter(int32_t value = 0)
        : m_value(value)
    {
    }
    // Each returns the value after the change.
    int32_t increment() { return ++m_value; }
    int32_t decrement() { return --m_value; }
    int32_t value() const { return m_value.load(); }

private:
    std::atomic<int32_t> m_value;
};

}
