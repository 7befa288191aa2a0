#pragma once
// What a kit part picture shows, read from the part's image file as the kit data names it
// ("SampleLibraries/<library>/<folder>/image.png"). Kits from the web service bring folder names of
// their own, so the folder is matched by the words in it, and a name that matches nothing still
// gets a picture.

#include <juce_core/juce_core.h>

namespace kelvanto::kit_art {

enum class KitPartKind {
    kick,
    snare,
    hiTom,
    lowTom,
    lowFloorTom,
    hiFloorTom,
    hiHat,
    hiHatClosed,
    crash,
    china,
    ride,
    crashRide,
    snareStand,
    hiHatStand,
    cymbalStand,
    rideStand,
    tomHolder,
    other,  // a part whose folder names no known instrument: a small neutral drum
};

// The finish the parts of one sample library are drawn in.
enum class KitFinish { standard, jazz, neutral };

KitPartKind kitPartKindForFolder(const juce::String& folder);
KitFinish kitFinishForLibrary(const juce::String& library);

// "SampleLibraries/Jazz/Hi_Tom/3.0x/image.png" -> library "Jazz", folder "Hi_Tom"; empty texts when
// the file is not a kit part picture.
struct KitPartFile {
    juce::String library;
    juce::String folder;
};
KitPartFile parseKitPartFile(const juce::String& imageFile);

}  // namespace kelvanto::kit_art
