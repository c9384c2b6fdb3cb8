// Told by the call monitor when a connected call begins and ends.
#pragma once

#include "core/Text.h"

#include <cstdint>

namespace notes {

class CallListener {
public:
    virtual ~CallListener() = default;
    // direction: 1 incoming, 2 outgoing, 3 connected but of unknown direction.
    virtual void on_call_start(const String& name, const String& number, int32_t direction) = 0;
    virtual void on_call_stop() = 0;
};

}
