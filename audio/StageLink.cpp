/*
 * Relinks both ends one lock at a time: each step swaps a partner pointer under its own side's
 * lock, then clears the back pointer of whatever it displaced.
 */
#include "audio/StageLink.h"

namespace audio {

void connect(StageOutput& output, StageInput* input)
{
    StageInput* old = nullptr;
    {
        os::Locker guard(output.m_lock);
        old = output.m_partner;
        output.m_partner = input;
    }
    // Skipped when relinking to the same input, which is set again just below.
    if (old && old != input) {
        os::Locker guard(old->m_lock);
        // Cleared only if it still points here, since another connect may have relinked that input
        // meanwhile.
        if (old->m_partner == &output)
            old->m_partner = nullptr;
    }
    if (input) {
        StageOutput* previous = nullptr;
        {
            os::Locker guard(input->m_lock);
            previous = input->m_partner;
            input->m_partner = &output;
        }
        // An input has one feeder: a different output that fed it loses it.
        if (previous && previous != &output) {
            os::Locker guard(previous->m_lock);
            if (previous->m_partner == input)
                previous->m_partner = nullptr;
        }
    }
}

void disconnect(StageInput& input)
{
    StageOutput* output = nullptr;
    {
        os::Locker guard(input.m_lock);
        output = input.m_partner;
        input.m_partner = nullptr;
    }
    if (output) {
        os::Locker guard(output->m_lock);
        if (output->m_partner == &input)
            output->m_partner = nullptr;
    }
}

}
