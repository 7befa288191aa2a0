/*
 * Keeps a gain and a pan per note in two fixed arrays; each setter and getter checks the note's
 * range before indexing, so -1 or 256 never reaches them.
 */
#include "Synth/NoteLevels.h"

NoteLevels::NoteLevels()
{
    gains.fill(defaultGain);
    pans.fill(defaultPan);
}

void NoteLevels::setGain(int note, float gain)
{
    if (holds(note))
        gains[static_cast<size_t>(note)] = gain;
}

void NoteLevels::setPan(int note, float pan)
{
    if (holds(note))
        pans[static_cast<size_t>(note)] = pan;
}

float NoteLevels::getGain(int note) const
{
    return holds(note) ? gains[static_cast<size_t>(note)] : defaultGain;
}

float NoteLevels::getPan(int note) const
{
    return holds(note) ? pans[static_cast<size_t>(note)] : defaultPan;
}
