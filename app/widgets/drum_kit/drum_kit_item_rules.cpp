/*
 * Decides how one kit part looks and reacts, without keeping any state: each result follows from
 * the arguments alone. A stroke is first matched to the part by note, and for pads 1 and 2, which
 * may share a note, also by the pad the device last hovered or the pad number in the press. The
 * resulting shade is then fed to partFilter, where a highlight or an assignment takes precedence
 * over it.
 */
#include "widgets/drum_kit/drum_kit_item_rules.h"

#include "utils/painters/kit_part_kind.h"
#include "utils/styles/theme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvanto::drum_kit_rules {
namespace {

// The picture spans 375 x 250 units of the 455 x 299 canvas, inset by these margins.
constexpr double placementWidth = 375.0;
constexpr double placementHeight = 250.0;
constexpr double placementLeft = 38.0;
constexpr double placementTop = 19.5;

// Matched as case-sensitive substrings of the whole image path.
constexpr std::array<const char*, 5> hiddenVariantNames = {"Rimshot", "HiHat_Pedal", "HiHat_Open", "HiHat_Semi_Open",
                                                           "Ride_Bell"};

constexpr double hoverShade = 0.2;
constexpr int closedHiHatNote = 42;
constexpr int pedalHiHatNote = 44;
constexpr int pedalPadNumber = 0;

const juce::Colour highlightColour{Theme::titleGrey};
const juce::Colour completedColour{0xFF00FF00};
constexpr float completedOpacity = 63.0f / 255.0f;
constexpr float unassignedOpacity = 178.0f / 255.0f;

// For these pads the note alone cannot tell which one was struck.
bool sharesNoteWithAnotherPad(int padNumber)
{
    return padNumber == 1 || padNumber == 2;
}

bool rememberedFor(const Note& note, int padNumber, const RememberedPads& rememberedPad)
{
    // Manual presses carry their pad number themselves, so a remembered hover must not decide for
    // them.
    if (note.deviceId == Note::manualDeviceId)
        return false;
    const auto pad = rememberedPad.find(note.deviceId);
    return pad != rememberedPad.end() && pad->second == padNumber;
}

// The whole part of the time field is read as the pad number: 2.0 and 2.7 both match pad 2.
bool pressedPad(const Note& note, int padNumber)
{
    return static_cast<long long>(std::trunc(note.time)) == padNumber;
}

}  // namespace

juce::Point<double> partOrigin(const DrumKitItem& item, bool leftHanded)
{
    // Mirrors the position, not the picture. With x 0.2 and y 0.5 the origin is (113, 144.5);
    // left-handed, x becomes 0.8 and the origin (338, 144.5).
    const double across = leftHanded ? 1.0 - item.x : item.x;
    return {across * placementWidth + placementLeft, item.y * placementHeight + placementTop};
}

PartPicture partPicture(const DrumKitItem& item, double scale, bool isDesktop, bool showsSomeParts,
                        std::optional<AssignmentStepType> assignmentStep, float screenResolution)
{
    juce::String key = "assets/" + juce::String(item.imageFile);
    float resolution = screenResolution;
    // The key and the resolution change together, since the larger file is meant to be drawn at 3.
    if ((scale >= 1.0 && isDesktop) || showsSomeParts) {
        key = key.replace("image.png", "3.0x/image.png");
        resolution = 3.0f;
    }
    // The slash in the pattern limits this to a folder name ending in HiHat; HiHat_Open/ stays as
    // it is. It works equally on the large picture's key, because that change only touched the end
    // of the path.
    if (assignmentStep == AssignmentStepType::closedHiHatOuter || assignmentStep == AssignmentStepType::closedHiHatInner)
        key = key.replace("HiHat/", "HiHat_Closed/");
    return {key, resolution};
}

juce::String hitPictureKey(const DrumKitItem& item)
{
    return "assets/" + juce::String(item.imageFile);
}

bool isHiddenVariant(const DrumKitItem& item)
{
    if (std::ranges::any_of(hiddenVariantNames, [&](const char* name) { return item.imageFile.find(name) != std::string::npos; }))
        return true;
    // Kits from the web service name these folders their own way ("Pedal_HH", "Ride_Bel"): the
    // pedal and the ride's bell are known by the words in the folder too, so that neither is drawn
    // as a drum of its own.
    const auto folder = kit_art::parseKitPartFile(juce::String(item.imageFile)).folder;
    // The short "bel" also catches "Bell", and the ride must be named too, so a cowbell folder is
    // not hidden by it.
    return folder.containsIgnoreCase("pedal") || (folder.containsIgnoreCase("ride") && folder.containsIgnoreCase("bel"));
}

bool hasHitPicture(const DrumKitItem& item)
{
    // Note 0 marks a part that plays nothing.
    return item.midiNote != 0 && !isHiddenVariant(item);
}

bool noteBelongsToPart(int partNote, int playedNote)
{
    // Works one way only: pedal note 44 counts for closed hi-hat 42, but 42 does not count for a
    // part whose own note is 44.
    return playedNote == partNote || (partNote == closedHiHatNote && playedNote == pedalHiHatNote);
}

double velocityShade(double velocity)
{
    // Velocity 64 gives 0.2; the cap is reached at 112, so 127 gives 0.35 and not 0.397.
    return std::min(velocity / 128.0 * 0.4, 0.35);
}

bool strokePopsPart(const Note& note, int partNote, int padNumber, const RememberedPads& rememberedPad)
{
    if (!noteBelongsToPart(partNote, note.midiNote))
        return false;
    if (!sharesNoteWithAnotherPad(padNumber))
        return true;
    return rememberedFor(note, padNumber, rememberedPad) || pressedPad(note, padNumber);
}

double partShade(bool hitActive, const std::optional<Note>& lastNote, const std::map<std::string, int>& hoverStates, int partNote,
                 int padNumber, const RememberedPads& rememberedPad)
{
    // Before a stroke is shown only hovering counts. Hovering pad 0, the pedal, shades the closed
    // hi-hat as well, in line with the notes they share.
    if (!hitActive) {
        const bool hovered = std::ranges::any_of(hoverStates, [&](const auto& entry) { return entry.second == padNumber; });
        const bool pedalHovered = partNote == closedHiHatNote &&
            std::ranges::any_of(hoverStates, [](const auto& entry) { return entry.second == pedalPadNumber; });
        return hovered || pedalHovered ? hoverShade : 0.0;
    }
    if (!lastNote || !noteBelongsToPart(partNote, lastNote->midiNote))
        return 0.0;
    if (!sharesNoteWithAnotherPad(padNumber))
        return velocityShade(lastNote->velocity);
    if (rememberedFor(*lastNote, padNumber, rememberedPad))
        return velocityShade(lastNote->velocity);
    // A press on the picture gives the fixed hover shade instead of one from its velocity. A
    // stroke that matches neither way leaves the pad unshaded.
    return pressedPad(*lastNote, padNumber) ? hoverShade : 0.0;
}

PartFilter partFilter(std::optional<double> highlight, const AssignmentDrumKit* assignment, bool showsSomeParts, double shade)
{
    using Kind = PartFilter::Kind;
    // The checks run from strongest to weakest, so a highlight wins even during an assignment. The
    // overlay fades as the highlight rises: 0 gives opacity 0.7, 0.5 gives 0.35 and 1 gives none.
    if (highlight)
        return {Kind::modulate, highlightColour, static_cast<float>(0.7 * (1.0 - *highlight))};
    // Outside an assignment the shade becomes the opacity of a black copy, so shade 0 draws
    // nothing extra.
    if (assignment == nullptr)
        return {Kind::modulate, juce::Colours::black, static_cast<float>(shade)};
    if (assignment->isCompleted)
        return {Kind::modulate, completedColour, completedOpacity};
    if (showsSomeParts)
        return {Kind::grey, juce::Colours::black, 1.0f};
    return {Kind::modulate, highlightColour, unassignedOpacity};
}

juce::String heroTag(const DrumKitItem& item, double scale)
{
    // The scale enters only as a yes or no: a sound named Kick is tagged Kicktrue at scale 1 and
    // Kickfalse at 0.9.
    return juce::String(item.soundName) + (scale >= 1.0 ? "true" : "false");
}

}  // namespace kelvanto::drum_kit_rules
