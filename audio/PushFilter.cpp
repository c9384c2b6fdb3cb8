/*
 * Runs transform under the stage lock both ways: pushed chunks go downstream, pulled chunks return
 * to the caller.
 */
#include "audio/PushFilter.h"

namespace audio {

void PushFilter::on_data(const AudioChunk& chunk)
{
    os::Locker guard(m_lock);
    m_output.feed(transform(chunk));
}

AudioChunk PushFilter::get_data(int32_t count)
{
    os::Locker guard(m_lock);
    return transform(m_input.pull(count));
}

}
