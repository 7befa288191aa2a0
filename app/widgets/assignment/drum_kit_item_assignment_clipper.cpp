#include "widgets/assignment/drum_kit_item_assignment_clipper.h"

#include <cmath>

namespace kelvanto {

namespace {

constexpr float pi = juce::MathConstants<float>::pi;

enum class Zone { outer, inner, centre, whole };

Zone zoneOf(AssignmentStepType step)
{
    switch (step) {
    case AssignmentStepType::openHiHatOuter:
    case AssignmentStepType::closedHiHatOuter:
    case AssignmentStepType::rideOuter:
    case AssignmentStepType::crashOuter:
        return Zone::outer;
    case AssignmentStepType::openHiHatInner:
    case AssignmentStepType::closedHiHatInner:
    case AssignmentStepType::rideInner:
    case AssignmentStepType::crashInner:
        return Zone::inner;
    case AssignmentStepType::rideCenter:
    case AssignmentStepType::crashCenter:
        return Zone::centre;
    // The pedal and the drums have a single zone.
    case AssignmentStepType::pedalHiHat:
    case AssignmentStepType::snare:
    case AssignmentStepType::kick:
    case AssignmentStepType::hiTom:
    case AssignmentStepType::lowTom:
    case AssignmentStepType::lowFloorTom:
        break;
    }
    return Zone::whole;
}

// The point of the ellipse inscribed in `box` at `angle`, measured clockwise from 3 o'clock.
juce::Point<float> pointOnEllipse(juce::Rectangle<float> box, float angle)
{
    return {box.getCentreX() + box.getWidth() / 2.0f * std::cos(angle),
            box.getCentreY() + box.getHeight() / 2.0f * std::sin(angle)};
}

// The lower rim of the ellipse in `box`, from lower right (S) to lower left (E).
struct LowerRim {
    juce::Point<float> start, end;
};

LowerRim addLowerRim(juce::Path& path, juce::Rectangle<float> box)
{
    constexpr float from = pi / 4.0f;
    constexpr float sweep = pi / 2.0f;
    // JUCE measures its arc angles clockwise from 12 o'clock: a quarter turn on from 3 o'clock.
    path.addArc(box.getX(), box.getY(), box.getWidth(), box.getHeight(), from + pi / 2.0f, from + sweep + pi / 2.0f, true);
    return {pointOnEllipse(box, from), pointOnEllipse(box, from + sweep)};
}

}  // namespace

juce::Path DrumKitItemAssignmentClipper::getClip(float w, float h) const
{
    juce::Path path;
    if (!step_)
        return path;
    switch (zoneOf(*step_)) {
    case Zone::outer: {
        const auto rim = addLowerRim(path, {0.0f, 0.0f, w, h});
        path.lineTo(rim.end + juce::Point<float>(3.0f, -1.5f));
        path.quadraticTo(w / 2.0f, rim.start.y + h / 5.0f, rim.start.x - 4.0f, rim.start.y - 1.5f);
        path.closeSubPath();
        break;
    }
    case Zone::inner: {
        const auto rim = addLowerRim(path, {3.5f, 3.5f, w - 7.0f, h - 7.0f});
        path.lineTo(rim.end + juce::Point<float>(w / 7.0f, -h / 7.0f));
        path.quadraticTo(rim.end.x + (rim.start.x - rim.end.x) / 2.0f, rim.start.y, rim.start.x - w / 7.0f,
                         rim.start.y - h / 7.0f);
        path.closeSubPath();
        break;
    }
    case Zone::centre:
        // The bell, a little above the middle.
        path.addEllipse(w / 2.0f - w / 5.8f, h / 2.0f - h / 5.8f - 1.5f, w / 2.9f, h / 2.9f);
        break;
    case Zone::whole:
        path.addRectangle(0.0f, 0.0f, w, h);
        break;
    }
    return path;
}

}  // namespace kelvanto
