// The parts of the program that settings drive: the recording gain, the voice
// activation threshold, the playback volume and the launch-on-call
// notification. The Document implements it and hands the values on to the
// audio engine and the call monitor; without a listener the values are only
// held by the Settings.
#pragma once

namespace notes {

class SettingsListener {
public:
    virtual ~SettingsListener() = default;
    virtual void apply_boost(double gain) = 0;
    virtual void apply_vas_level(double threshold) = 0;
    virtual void apply_volume(double volume) = 0;
    // Registers (on) or removes (off) the launch-on-call notification;
    // returns whether that worked.
    virtual bool apply_call_notification(bool on) = 0;
};

}
