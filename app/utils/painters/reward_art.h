#pragma once
// The reward pictures drawn by code: the tension rods of the results screen and of the course drum
// head, and the bronze, silver and gold drum keys, each as a frame animation whose last frame is the
// still picture. A rod screws in with a moving highlight; a key turns a quarter turn and glints.

#include <juce_graphics/juce_graphics.h>

namespace kelvanto::reward_art {

// The results screen's four rods: 38 frames each, shown in 66 x 104 boxes.
inline constexpr int highwayRodFrameCount = 38;
inline constexpr float highwayRodWidth = 66.0f, highwayRodHeight = 104.0f;
void paintHighwayTensionRod(juce::Graphics& g, juce::Rectangle<float> area, int frame);

// The eight rods around the course drum head (number 1 to 8, clockwise from the top): 35 frames
// each, each in its own box of the drum head's layout, lying on the hoop and pointing away from the
// drum's centre.
inline constexpr int courseRodFrameCount = 35;
juce::Rectangle<float> courseTensionRodSize(int number);
void paintCourseTensionRod(juce::Graphics& g, juce::Rectangle<float> area, int number, int frame);

// The drum keys: 29 frames each, drawn in 96 x 152 boxes.
enum class DrumKeyMetal { bronze, silver, gold };
inline constexpr int drumKeyFrameCount = 29;
inline constexpr float drumKeyWidth = 96.0f, drumKeyHeight = 152.0f;
juce::Colour drumKeyColour(DrumKeyMetal metal);
void paintDrumKey(juce::Graphics& g, juce::Rectangle<float> area, DrumKeyMetal metal, int frame);

}  // namespace kelvanto::reward_art
