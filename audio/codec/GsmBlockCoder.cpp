#include "audio/codec/GsmBlockCoder.h"

#include <cstring>

extern "C" {
#include <gsm.h>
}

namespace audio {

void GsmBlockCoder::Destroy::operator()(void* state) const
{
    gsm_destroy(static_cast<gsm>(state));
}

GsmBlockCoder::GsmBlockCoder()
    : m_state(gsm_create())
{
    if (m_state) {
        int on = 1;
        gsm_option(static_cast<gsm>(m_state.get()), GSM_OPT_WAV49, &on);
    }
}

GsmBlockCoder::~GsmBlockCoder() = default;

void GsmBlockCoder::encode_block(const int16_t* samples, uint8_t* block)
{
    std::memset(block, 0, block_bytes);
    if (!m_state)
        return;
    auto state = static_cast<gsm>(m_state.get());
    // The library reads its input as non-const gsm_signal (short) arrays.
    gsm_signal frame[block_samples];
    std::memcpy(frame, samples, sizeof frame);
    // The first frame fills 32 bytes and half of byte 32; the second starts
    // in that byte's other half and fills the rest.
    gsm_encode(state, frame, block);
    gsm_encode(state, frame + frame_samples, block + 32);
}

bool GsmBlockCoder::decode_block(const uint8_t* block, int16_t* samples)
{
    if (m_state) {
        auto state = static_cast<gsm>(m_state.get());
        gsm_byte bytes[block_bytes];
        std::memcpy(bytes, block, block_bytes);
        gsm_signal frame[block_samples];
        if (gsm_decode(state, bytes, frame) == 0 && gsm_decode(state, bytes + 33, frame + frame_samples) == 0) {
            std::memcpy(samples, frame, sizeof frame);
            return true;
        }
    }
    std::memset(samples, 0, block_samples * sizeof(int16_t));
    return false;
}

}
