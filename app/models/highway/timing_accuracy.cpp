/*
 * Maps judgements to their text and colour, sorts song velocities into three classes, and scores a
 * played velocity against such a class.
 */
#include "models/highway/timing_accuracy.h"

#include <algorithm>

namespace kelvanto {

std::string timingAccuracyName(TimingAccuracy accuracy)
{
    switch (accuracy) {
    case TimingAccuracy::perfect:
        return "Perfect";
    case TimingAccuracy::early:
        return "Early";
    case TimingAccuracy::late:
        return "Late";
    case TimingAccuracy::missed:
        return "Missed";
    case TimingAccuracy::misplayed:
        return "Misplayed";
    }
    return "";
}

uint32_t timingAccuracyColor(TimingAccuracy accuracy)
{
    switch (accuracy) {
    case TimingAccuracy::perfect:
        return 0xFF00A21F;
    case TimingAccuracy::early:
    case TimingAccuracy::late:
        return 0xFF464646;
    case TimingAccuracy::missed:
    case TimingAccuracy::misplayed:
        return 0xFF696969;
    }
    return 0;
}

MidiVelocity midiVelocityOf(int songVelocity)
{
    // The tests run upwards, so the second one only sees values from 80 on.
    if (songVelocity <= 79)
        return MidiVelocity::SOFT;
    if (songVelocity <= 110)
        return MidiVelocity::NORMAL;
    return MidiVelocity::HARD;
}

std::optional<double> getDynamicConsistency(double v, std::optional<MidiVelocity> expected)
{
    if (!expected.has_value())
        return std::nullopt;
    // NORMAL keeps this 1.0 strictly between 80 and 110, where neither branch below assigns.
    double value = 1.0;
    switch (*expected) {
    case MidiVelocity::SOFT:
        // A velocity of 95 is 15 steps too loud for SOFT: 100 - 15 * 4/3 = 80, so 0.8.
        value = (100.0 - (v - 80.0) * 4.0 / 3.0) / 100.0;
        break;
    case MidiVelocity::NORMAL:
        if (v <= 80.0)
            value = (100.0 - (80.0 - v) * 4.0 / 3.0) / 100.0;
        else if (v >= 110.0)
            value = (100.0 - (v - 110.0) * 4.0 / 3.0) / 100.0;
        break;
    case MidiVelocity::HARD:
        value = (100.0 - (110.0 - v) * 4.0 / 3.0) / 100.0;
        break;
    }
    // The SOFT and HARD formulas pass 1 inside their bands (SOFT at 50 gives 1.4) and all three
    // fall below 0 far outside, so the clamp is what makes the band flat.
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace kelvanto
