/*
 * Turns a part's image path into what to draw: parseKitPartFile splits it into library and folder,
 * kitPartKindForFolder picks the kind from words in the folder, and kitFinishForLibrary picks the
 * finish from the library. The word tests ignore case, match inside longer words and stop at the
 * first hit, so their order decides. Library names must match exactly, case included, or the
 * finish is neutral.
 */
#include "utils/painters/kit_part_kind.h"

namespace kelvanto::kit_art {

namespace {

bool has(const juce::String& text, const char* word)
{
    return text.containsIgnoreCase(word);
}

KitPartKind standKind(const juce::String& folder)
{
    if (has(folder, "snare"))
        return KitPartKind::snareStand;
    if (has(folder, "hihat") || has(folder, "hi_hat") || has(folder, "hi-hat"))
        return KitPartKind::hiHatStand;
    // "Crash_Ride_Stand" names both words and so falls through to the cymbal stand.
    if (has(folder, "ride") && !has(folder, "crash"))
        return KitPartKind::rideStand;
    return KitPartKind::cymbalStand;
}

}  // namespace

KitPartKind kitPartKindForFolder(const juce::String& folder)
{
    // Tested first because a stand's folder also names its instrument: "Snare_Stand" would
    // otherwise become a snare.
    if (has(folder, "stand"))
        return standKind(folder);
    if (has(folder, "holder"))
        return KitPartKind::tomHolder;
    if (has(folder, "hihat") || has(folder, "hi_hat") || has(folder, "hi-hat"))
        return has(folder, "closed") ? KitPartKind::hiHatClosed : KitPartKind::hiHat;
    if (has(folder, "kick") || has(folder, "bass"))
        return KitPartKind::kick;
    if (has(folder, "snare") || has(folder, "rimshot"))
        return KitPartKind::snare;
    if (has(folder, "floor"))
        return has(folder, "hi") ? KitPartKind::hiFloorTom : KitPartKind::lowFloorTom;
    if (has(folder, "tom"))
        return has(folder, "low") || has(folder, "mid") ? KitPartKind::lowTom : KitPartKind::hiTom;
    if (has(folder, "china"))
        return KitPartKind::china;
    // Must come before the ride and crash tests, as either would take "Crash_Ride".
    if (has(folder, "crash_ride") || has(folder, "crash ride"))
        return KitPartKind::crashRide;
    if (has(folder, "ride"))
        return KitPartKind::ride;
    if (has(folder, "crash") || has(folder, "splash"))
        return KitPartKind::crash;
    return KitPartKind::other;
}

KitFinish kitFinishForLibrary(const juce::String& library)
{
    if (library == "Standard")
        return KitFinish::standard;
    if (library == "Jazz")
        return KitFinish::jazz;
    return KitFinish::neutral;
}

KitPartFile parseKitPartFile(const juce::String& imageFile)
{
    auto parts = juce::StringArray::fromTokens(imageFile, "/", "");
    // Root, library, folder and file are the least a path needs; pieces in between, such as
    // "3.0x", are not looked at.
    if (parts.size() < 4 || parts[0] != "SampleLibraries" || !parts[parts.size() - 1].endsWith(".png"))
        return {};
    return {parts[1], parts[2]};
}

}  // namespace kelvanto::kit_art
