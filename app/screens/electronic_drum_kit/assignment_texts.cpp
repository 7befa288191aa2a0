/*
 * Turns the state handed in by the electronic kit pages into their headings and messages, and
 * keeps no state of its own.
 */
#include "screens/electronic_drum_kit/assignment_texts.h"

#include "state/electronic_drum_kit_model.h"

namespace kelvanto::assignment_texts {

juce::String configureIntroduction()
{
    return "To be able to play with your electronic drum kit, you need to configure it.";
}

juce::String configurationHeading(bool selecting)
{
    return selecting ? "Select a drum or cymbal to configure." : "Configure your device.";
}

juce::String configurationMessage(bool selecting, int completedParts)
{
    if (!selecting)
        return configureIntroduction();
    // The plural follows the completed count, not the total: 1 gives "1 / 8 part assigned.", 0
    // gives "0 / 8 parts assigned."
    return juce::String(completedParts) + " / " + juce::String(ElectronicDrumKitModel::allParts) + " " +
        (completedParts == 1 ? "part" : "parts") + " assigned.";
}

juce::String assignmentTitle(const AssignmentDrumKit& part)
{
    return part.step ? juce::String(assignment_step::name(*part.step)) : juce::String(part.item.soundName);
}

juce::String assignmentMessage(const AssignmentDrumKit& part)
{
    // Completion is tested first, so a part with both flags set reads as a success. A part with
    // neither flag and no step left gets an empty text.
    if (part.isCompleted)
        return "The " + juce::String(part.item.soundName).toLowerCase() + " has been successfully assigned. Press continue.";
    if (part.errorTry)
        return juce::String::fromUTF8("Oops\xe2\x80\xa6 Something went wrong. Please select \"reset\" to try again.");
    return part.step ? juce::String(assignment_step::description(*part.step)) : juce::String();
}

}  // namespace kelvanto::assignment_texts
