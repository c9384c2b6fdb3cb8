#include "audio/StageOutput.h"

#include "audio/AudioStage.h"
#include "audio/StageInput.h"

namespace audio {

StageOutput::StageOutput(AudioStage& stage, os::Lock& lock)
    : m_stage(stage)
    , m_lock(lock)
{
}

void StageOutput::feed(const AudioChunk& chunk)
{
    // Holding this side's lock across the call keeps the partner linked (and
    // alive) until its on_data returns.
    os::Locker guard(m_lock);
    if (!m_partner)
        return;
    os::Locker partner_guard(m_partner->lock());
    m_partner->stage().on_data(chunk);
}

void StageOutput::idle()
{
    os::Locker guard(m_lock);
    if (!m_partner)
        return;
    os::Locker partner_guard(m_partner->lock());
    m_partner->stage().on_idle();
}

bool StageOutput::is_connected()
{
    os::Locker guard(m_lock);
    return m_partner != nullptr;
}

StageInput* StageOutput::partner()
{
    os::Locker guard(m_lock);
    return m_partner;
}

}
