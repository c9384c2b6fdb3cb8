// A stage that turns what it pulls from upstream into something else (the
// decoders of playback) and hands it out in pieces of the size asked for,
// carrying the rest over to the next pull.
#pragma once

#include "audio/AudioStage.h"

namespace audio {

class PullFilter : public AudioStage {
public:
    // Pulls and transforms until something is carried (or upstream runs dry),
    // then returns up to count frames from the front of the carry.
    AudioChunk get_data(int32_t count) override;
    // A chunk pushed in is transformed and pushed on whole.
    void on_data(const AudioChunk& chunk) override;
    // Drops the carried data (after a seek, say); decoders that keep state
    // from earlier input drop that too.
    virtual void clear_carry();

protected:
    // Called with the stage lock held; may return an empty chunk when the
    // input did not yet make a whole unit of output.
    virtual AudioChunk transform(const AudioChunk& chunk) = 0;
    // What to ask upstream for when count units are wanted: the same count by
    // default; block decoders ask for the blocks that make that many frames.
    virtual int32_t pull_count(int32_t count) const { return count; }
    // Bytes of count units of the carried data: frames of its format, or
    // blocks when it is block-coded.
    virtual size_t bytes_for(int32_t count, const AudioChunk& carry) const;

private:
    AudioChunk m_carry;
};

}
