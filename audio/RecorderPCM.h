// The producer end of a recording chain: takes PCM from the capture device
// and pushes it, 200 ms at a time, into the stage linked to its output, on
// its own worker thread. A thin front over RecorderPCMImpl, which does the
// device work. One recorder per recording: once paused it cannot start again.
#pragma once

#include "audio/AudioStage.h"

#include <cstdint>
#include <memory>

namespace audio {

class RecorderPCMImpl;

class RecorderPCM : public AudioStage {
public:
    // Opens the capture device (the wave mapper) at this format; is_ok()
    // tells whether that worked.
    RecorderPCM(int32_t channels, int32_t sample_rate, int32_t bits_per_sample);
    // Stops and closes the device, waits for the worker, frees the buffers.
    ~RecorderPCM() override;

    // Nobody pulls from a recorder: a broken contract, which ends the program.
    AudioChunk get_data(int32_t count) override;
    // A producer takes nothing in.
    void on_data(const AudioChunk&) override { }

    // Asks the worker to start capture; true if the device is open.
    bool start();
    // Stops capture; true if the device is now stopped.
    bool pause();
    bool is_paused();
    // Device open and neither failed, finished nor ended on its own.
    bool is_ok();
    int32_t channels() const { return m_channels; }
    int32_t bits_per_sample() const { return m_bits_per_sample; }
    int32_t sample_rate() const { return m_sample_rate; }
    int32_t bit_rate() const { return m_sample_rate * ((m_bits_per_sample + 7) / 8) * m_channels * 8; }

private:
    const int32_t m_channels;
    const int32_t m_sample_rate;
    const int32_t m_bits_per_sample;
    std::unique_ptr<RecorderPCMImpl> m_impl;
};

}
