#pragma once
// DrumKitItemAssignmentClipper: the outline of the zone to strike within a part's highlight area:
// a thin crescent along the lower rim for a cymbal's outer zone, a wider band inside the rim for
// its inner zone, the bell for its centre, the whole area for a drum, nothing without a zone.

#include "state/assignment_drum_kit.h"

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

class DrumKitItemAssignmentClipper {
public:
    explicit DrumKitItemAssignmentClipper(const AssignmentDrumKit& part)
        : step_(part.step)
    {
    }

    // The clip for an area of `width` by `height`, with its top left at the origin.
    juce::Path getClip(float width, float height) const;

private:
    std::optional<AssignmentStepType> step_;
};

}  // namespace kelvanto
