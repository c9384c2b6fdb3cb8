/*
 * Pull path of a stage input: under the stage lock it forwards the request to the linked upstream
 * stage's get_data, or yields an empty chunk when unlinked.
 */
#include "audio/StageInput.h"

#include "audio/AudioStage.h"
#include "audio/StageOutput.h"

namespace audio {

StageInput::StageInput(AudioStage& stage, os::Lock& lock)
    : m_stage(stage)
    , m_lock(lock)
{
}

AudioChunk StageInput::pull(int32_t count)
{
    os::Locker guard(m_lock);
    if (!m_partner)
        return {};
    return m_partner->stage().get_data(count);
}

bool StageInput::is_connected()
{
    os::Locker guard(m_lock);
    return m_partner != nullptr;
}

}
