// Switches the phone's speakerphone through its phone devices: speaker mode
// on, back on-hook off. When the phone interface cannot be set up the switch
// does nothing.
#pragma once

#include <cstdint>

namespace notes {

class SpeakerphoneSwitch {
public:
    SpeakerphoneSwitch();
    void set(bool on);
    uint32_t device_count() const { return m_device_count; }

private:
    bool m_ready { false };
    uint32_t m_device_count { 0 };
};

}
