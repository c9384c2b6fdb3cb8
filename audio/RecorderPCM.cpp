#include "audio/RecorderPCM.h"

#include "audio/RecorderPCMImpl.h"
#include "core/Fatal.h"

namespace audio {

RecorderPCM::RecorderPCM(int32_t channels, int32_t sample_rate, int32_t bits_per_sample)
    : m_channels(channels)
    , m_sample_rate(sample_rate)
    , m_bits_per_sample(bits_per_sample)
    , m_impl(std::make_unique<RecorderPCMImpl>(channels, sample_rate, bits_per_sample, *this))
{
}

RecorderPCM::~RecorderPCM()
{
    // The worker feeds through this stage's output: it must be gone before
    // the stage is taken apart.
    m_impl.reset();
    unlink();
}

AudioChunk RecorderPCM::get_data(int32_t)
{
    os::fatal_error(u"get_data unexpected - recorder is active object", u"RecorderPCM::get_data");
}

bool RecorderPCM::start() { return m_impl->start(); }
bool RecorderPCM::pause() { return m_impl->pause(); }
bool RecorderPCM::is_paused() { return m_impl->is_paused(); }
bool RecorderPCM::is_ok() { return m_impl->is_ok(); }

}
