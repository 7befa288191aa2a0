/*
 * Fills a bundle with pictures that are drawn by code. Kit parts, presets, rewards and carousel
 * pictures get fixed keys, and a factory answers for the remaining keys under the sample library
 * folder. Registering draws nothing: the bundle keeps sizes and painters and calls the painters
 * later, so each lambda here holds its values by copy. Fixed entries and the factory build their
 * kit pictures with the same two helpers, so a folder name leads to the same drawing either way.
 */
#include "utils/images/built_in_art.h"

#include "utils/images/asset_bundle.h"
#include "utils/painters/kit_part_painter.h"
#include "utils/painters/kit_preset_painter.h"
#include "utils/painters/reward_art.h"
#include "utils/painters/signed_out_illustrations.h"

namespace kelvanto {

namespace {

// Both the start of the registered keys and the prefix of the picture family. The closing slash
// matters: serverKitPicture cuts this text off and expects the rest to begin with the library
// name.
constexpr const char* sampleLibraries = "assets/SampleLibraries/";

// The kit part folders of the built-in libraries. The Standard library's come from its seed (with the
// closed hi-hat the assignment shows); the Jazz library's from its samples and picture layout.
constexpr const char* standardFolders[] = {
    "Kick",  "Snare",   "Low_Floor_Tom", "Hi_Floor_Tom", "Low_Tom",    "Hi_Tom",      "HiHat",         "HiHat_Closed", "Ride",
    "China", "Crash_1", "Crash_2",       "Snare_Stand",  "Ride_Stand", "HiHat_Stand", "Crash_1_Stand", "TomHolder",
};
constexpr const char* jazzFolders[] = {
    "Kick",       "Snare",   "Hi_Tom",      "Hi_Floor_Tom", "HiHat",      "HiHat_Closed",  "Ride",
    "Crash_Ride", "Crash_2", "Snare_Stand", "HiHat_Stand",  "Ride_Stand", "Crash_2_Stand", "Crash_Ride_Stand",
};

AssetBundle::PaintedPicture kitPartPicture(kit_art::KitPartKind kind, kit_art::KitFinish finish)
{
    // The size is settled now and the drawing is left for later; kind and finish are copied
    // because the painter outlives this call.
    return {kit_art::kitPartSize(kind),
            [kind, finish](juce::Graphics& g, juce::Rectangle<float> area) { kit_art::paintKitPart(g, area, kind, finish); }};
}

AssetBundle::PaintedPicture presetPicture(const juce::String& presetName)
{
    // The name is captured as a juce::String of its own, since the reference passed in may be gone
    // when the picture is painted.
    return {{kit_art::presetPictureWidth, kit_art::presetPictureHeight},
            [presetName](juce::Graphics& g, juce::Rectangle<float> area) { kit_art::paintKitPreset(g, area, presetName); }};
}

void registerPicture(AssetBundle& bundle, const juce::String& key, AssetBundle::PaintedPicture picture)
{
    bundle.registerPainted(key, picture.size, std::move(picture.painter));
}

void registerKitParts(AssetBundle& bundle, const juce::String& library, std::span<const char* const> folders)
{
    // The finish depends on the library alone, so one lookup serves all its folders; the kind is
    // looked up for each folder.
    const auto finish = kit_art::kitFinishForLibrary(library);
    for (const juce::String folder : folders)
        registerPicture(bundle, sampleLibraries + library + "/" + folder + "/image.png",
                        kitPartPicture(kit_art::kitPartKindForFolder(folder), finish));
}

// Kit parts and presets of kits from the web service: "<library>/<folder>/image.png" (also in a scale
// folder) is drawn by the kind its folder names; "<name>/<name>.png" is the preset picture.
std::optional<AssetBundle::PaintedPicture> serverKitPicture(const juce::String& key)
{
    // For "assets/SampleLibraries/Rock/Kick/image.png" the path is "Rock/Kick/image.png". A key
    // without the prefix gives an empty path, which ends in no picture.
    const auto path = key.fromFirstOccurrenceOf(sampleLibraries, false, false);
    const auto parts = juce::StringArray::fromTokens(path, "/", "");
    // "Rock/Rock.png" has two parts and the second repeats the first, so it is the preset picture
    // of "Rock". The size is tested first because the path may have fewer parts.
    if (parts.size() == 2 && parts[1] == parts[0] + ".png")
        return presetPicture(parts[0]);
    // The path goes to the parser with "SampleLibraries/" in front but without "assets/". The
    // parser's folder alone is not enough: a file with another name than image.png is left
    // unknown, so that it does not get a kit part's picture.
    const auto file = kit_art::parseKitPartFile("SampleLibraries/" + path);
    if (file.folder.isEmpty() || !path.endsWith("/image.png"))
        return std::nullopt;
    return kitPartPicture(kit_art::kitPartKindForFolder(file.folder), kit_art::kitFinishForLibrary(file.library));
}

void registerRewards(AssetBundle& bundle)
{
    using namespace reward_art;
    const juce::Rectangle<float> highwayRod(highwayRodWidth, highwayRodHeight);
    for (int rod = 1; rod <= 4; ++rod) {
        // The painter is passed as it is, without the rod number, so the four highway rods share
        // one drawing under four keys.
        bundle.registerAnimation("assets/images/highway/tension-rod-" + juce::String(rod) + ".webp", highwayRod,
                                 highwayRodFrameCount, paintHighwayTensionRod);
        // The still picture is the last frame of the animation, and frames count from 0, hence the
        // count less one. An animation that has played to its end therefore matches its still.
        bundle.registerPainted(
            "assets/images/highway/tension-rod-static-" + juce::String(rod) + ".png", highwayRod,
            [](juce::Graphics& g, juce::Rectangle<float> area) { paintHighwayTensionRod(g, area, highwayRodFrameCount - 1); });
    }
    for (int rod = 1; rod <= 8; ++rod) {
        // Course rods differ in size and drawing, so the rod number goes into the size lookup and
        // into both painters.
        const auto size = courseTensionRodSize(rod);
        bundle.registerAnimation(
            "assets/images/courses/tension-rod-" + juce::String(rod) + ".webp", size, courseRodFrameCount,
            [rod](juce::Graphics& g, juce::Rectangle<float> area, int frame) { paintCourseTensionRod(g, area, rod, frame); });
        bundle.registerPainted("assets/images/courses/tension-rod-static-" + juce::String(rod) + ".png", size,
                               [rod](juce::Graphics& g, juce::Rectangle<float> area) {
                                   paintCourseTensionRod(g, area, rod, courseRodFrameCount - 1);
                               });
    }
    const std::pair<const char*, DrumKeyMetal> keys[] = {
        {"bronze", DrumKeyMetal::bronze}, {"silver", DrumKeyMetal::silver}, {"gold", DrumKeyMetal::gold}};
    const juce::Rectangle<float> keySize(drumKeyWidth, drumKeyHeight);
    // The still's key is formed differently from the rods': "drum-key-gold-static.png" has the
    // word at the end, "tension-rod-static-1.png" before the number.
    for (const auto& [name, metal] : keys) {
        bundle.registerAnimation(
            juce::String("assets/images/courses/drum-key-") + name + ".webp", keySize, drumKeyFrameCount,
            [metal](juce::Graphics& g, juce::Rectangle<float> area, int frame) { paintDrumKey(g, area, metal, frame); });
        bundle.registerPainted(
            juce::String("assets/images/courses/drum-key-") + name + "-static.png", keySize,
            [metal](juce::Graphics& g, juce::Rectangle<float> area) { paintDrumKey(g, area, metal, drumKeyFrameCount - 1); });
    }
}

void registerSignedOutCarousel(AssetBundle& bundle)
{
    // One size serves the three pictures; their painters already have the signature the bundle
    // calls, so no lambda is needed.
    const juce::Rectangle<float> size(kit_art::carouselPictureWidth, kit_art::carouselPictureHeight);
    bundle.registerPainted("assets/images/account/sign-out-carousel0.png", size, kit_art::paintKitsForManyGenres);
    bundle.registerPainted("assets/images/account/sign-out-carousel1.png", size, kit_art::paintKitOnEveryDevice);
    bundle.registerPainted("assets/images/account/sign-out-carousel2.png", size, kit_art::paintKitForEitherHand);
}

}  // namespace

void registerBuiltInArt(AssetBundle& bundle)
{
    registerKitParts(bundle, "Standard", standardFolders);
    registerKitParts(bundle, "Jazz", jazzFolders);
    for (const juce::String preset : {"Standard", "Jazz"})
        registerPicture(bundle, sampleLibraries + preset + "/" + preset + ".png", presetPicture(preset));
    // The family is asked only for keys without an entry of their own, so the Standard and Jazz
    // pictures registered above keep theirs.
    bundle.registerPaintedFamily(sampleLibraries, serverKitPicture);
    registerRewards(bundle);
    registerSignedOutCarousel(bundle);
}

}  // namespace kelvanto
