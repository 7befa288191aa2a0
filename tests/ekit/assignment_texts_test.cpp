// What the configuration and assignment pages say for each state of the kit and of the part.
#include "ekit_parts.h"

#include "screens/electronic_drum_kit/assignment_texts.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace testing;
using namespace assignment_texts;

TEST(AssignmentTexts, ConfigurationPageCountsAssignedPartsWhileSelecting)
{
    // The count matters only while selecting. Exactly one completed part gives the singular
    // "part", while zero takes the plural like the higher counts.
    const struct {
        bool selecting;
        int completed;
        const char* heading;
        const char* message;
    } cases[] = {
        {false, 0, "Configure your device.", "To be able to play with your electronic drum kit, you need to configure it."},
        {true, 0, "Select a drum or cymbal to configure.", "0 / 8 parts assigned."},
        {true, 1, "Select a drum or cymbal to configure.", "1 / 8 part assigned."},
        {true, 3, "Select a drum or cymbal to configure.", "3 / 8 parts assigned."},
        {true, 8, "Select a drum or cymbal to configure.", "8 / 8 parts assigned."},
    };
    for (const auto& c : cases) {
        // Labels a failure with the completed count. Two cases share the count 0, and the expected
        // heading tells them apart.
        SCOPED_TRACE(c.completed);
        EXPECT_EQ(configurationHeading(c.selecting), c.heading);
        EXPECT_EQ(configurationMessage(c.selecting, c.completed), c.message);
    }
}

TEST(AssignmentTexts, AssignmentPageNamesTheZoneAndSaysWhatToDoInEachState)
{
    // The same hi-hat part, moved to its pedal step: title and message must follow the step, not
    // the part.
    auto pedal = hiHatPart();
    pedal.step = AssignmentStepType::pedalHiHat;
    // The number in the message is the zone's total, not what is left: after one of two strikes it
    // still says "two times". In the error case the last argument is the zero-based index of the
    // wrong strike, here the third. Once completed, the title goes from the zone's name back to
    // the part's.
    const struct {
        const char* name;
        AssignmentDrumKit part;
        const char* title;
        const char* message;
    } cases[] = {
        {"ready", snarePart(), "Snare Drum", "Strike the Snare Drum four times to complete the assignment."},
        {"counting", withStrikes(hiHatPart(), 1), "Open HiHat", "Strike the highlighted area on the Open HiHat two times."},
        {"pedal", pedal, "HiHat Foot Pedal", "Step on the HiHat Foot Pedal and hold it down."},
        {"error", withStrikes(snarePart(), 2, 2), "Snare Drum",
         "Oops\xe2\x80\xa6 Something went wrong. Please select \"reset\" to try again."},
        {"completed", completedPart(hiHatPart()), "HiHat", "The hihat has been successfully assigned. Press continue."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(assignmentTitle(c.part), c.title);
        // The error text holds an ellipsis as three UTF-8 bytes, so it must be decoded as UTF-8 to
        // compare equal.
        EXPECT_EQ(assignmentMessage(c.part), juce::String::fromUTF8(c.message));
    }
}

TEST(AssignmentTexts, PartWithoutZonesShowsItsNameAndNoInstruction)
{
    // The nullopt means there is no zone to strike, so the title falls back to the part's own name
    // and the message is empty.
    const AssignmentDrumKit stand(kitPart("HiHat Stand Placeholder", 9, "HiHat_Stand"), std::nullopt);
    EXPECT_EQ(assignmentTitle(stand), "HiHat Stand Placeholder");
    EXPECT_EQ(assignmentMessage(stand), "");
}

}  // namespace
}  // namespace kelvanto
