#include "audio/VoiceActivation.h"

#include "audio/StageLink.h"
#include "core/Log.h"

namespace audio {

VoiceActivation::VoiceActivation(LevelMeter& meter, DurationCounter& counter)
    : m_meter(meter)
    , m_counter(counter)
{
}

bool VoiceActivation::check()
{
    if (m_meter.is_silent()) {
        os::get_log() << "record_levels silence\n";
        // Cuts the meter's link while it reports silence, so nothing reaches the counter.
        connect(m_meter.output(), nullptr);
        return false;
    }
    // Relinks only when the link is cut, so an already linked meter is left alone on each tick.
    if (!m_meter.output().is_connected())
        connect(m_meter.output(), m_counter.input());
    return true;
}

}
