/*
 * Counts the phone devices once when built; only if that count succeeded does it send the speaker
 * setting once per counted device, logging each attempt that fails.
 */
#include "notes/SpeakerphoneSwitch.h"

#include "core/Log.h"
#include "platform/PhoneNetwork.h"

namespace notes {

SpeakerphoneSwitch::SpeakerphoneSwitch()
{
    m_ready = platform::PhoneNetwork::phone_device_count(m_device_count);
}

void SpeakerphoneSwitch::set(bool on)
{
    if (!m_ready)
        return;
    for (uint32_t device = 0; device < m_device_count; ++device)
        if (!platform::PhoneNetwork::set_speaker(on))
            os::get_log() << "speakerphone " << (on ? "on" : "off") << " failed on device " << device << "\n";
}

}
