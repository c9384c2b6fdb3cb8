// The consumer end of playback: pulls PCM from the source linked to its
// input and plays it on the waveOut device, six 200 ms buffers queued at a
// time, all on its own worker (PlayerWorker). The user-interface thread only
// sends commands and reads the volume, levels and the finished flag; none of
// those calls waits for the device.
#pragma once

#include "audio/AudioStage.h"

#include <cstdint>
#include <memory>

namespace audio {

class PlayerWorker;

class PlayerPCM : public AudioStage {
public:
    PlayerPCM();
    // Stops the worker, which resets and closes the device if it is open.
    ~PlayerPCM() override;

    // Nobody pushes into a player: a broken contract, which ends the program.
    void on_data(const AudioChunk& chunk) override;
    // A consumer hands nothing out.
    AudioChunk get_data(int32_t) override { return {}; }

    void play();
    void pause();
    // Returns at once, finished; the queued sound is dropped.
    void stop();
    // Clamped to 0.0 ... 1.0; applied at once when the device is open.
    void set_volume(double volume);
    double volume();
    // The peak of the last buffer played; channel clamped to 0 ... 1.
    double level(int channel);
    bool is_finished();
    // Frames pulled from the source since the device opened.
    uint32_t frames_pulled();
    // Frames the device has finished playing since it opened (behind
    // frames_pulled by what is queued).
    uint32_t frames_played();

private:
    std::unique_ptr<PlayerWorker> m_worker;
};

}
