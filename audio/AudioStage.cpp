/*
 * Builds both sides on the stage's locks, giving the output its own lock when asked, and detaches
 * them on destruction.
 */
#include "audio/AudioStage.h"

#include "audio/StageLink.h"

namespace audio {

AudioStage::AudioStage(OutputLock output_lock)
    : m_input(*this, m_lock)
    , m_output(*this, output_lock == OutputLock::Separate ? m_output_lock : m_lock)
{
}

AudioStage::~AudioStage()
{
    unlink();
}

void AudioStage::unlink()
{
    disconnect(m_input);
    connect(m_output, nullptr);
}

}
