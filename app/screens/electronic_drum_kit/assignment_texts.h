#pragma once
// The words of the electronic kit screens: the configuration page's heading and count line, and
// the assignment page's title and instruction for the part being assigned.

#include "state/assignment_drum_kit.h"

#include <juce_core/juce_core.h>

namespace kelvanto::assignment_texts {

// The configuration page's heading: the part selection, or the introduction.
juce::String configurationHeading(bool selecting);
// Under the heading: "n / 8 part(s) assigned." while selecting, else the introduction's text.
juce::String configurationMessage(bool selecting, int completedParts);

// The zone being struck, or the part's own name once the part has no zone left.
juce::String assignmentTitle(const AssignmentDrumKit& part);
// What to do now: the zone's instruction, the wrong-strike message, or the success message.
juce::String assignmentMessage(const AssignmentDrumKit& part);

// Shared with the new-device screen.
juce::String configureIntroduction();

}  // namespace kelvanto::assignment_texts
