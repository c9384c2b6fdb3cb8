// Told of every change the Document makes, as a code and a parameter; see
// Document::Code for the codes. Called synchronously on the user-interface
// thread, observers in registration order.
#pragma once

#include <cstdint>

namespace notes {

class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void notified(int32_t code, int32_t parameter) = 0;
};

}
