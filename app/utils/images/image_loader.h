#pragma once
// Loads packaged pictures at the screen's resolution for the painters that draw them by hand (the
// note highway, the sliders, the course drum head), and keeps the decoded drum-head mask.

#include "runtime/Task.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class AssetBundle;

class ImageLoader {
public:
    // The asset "assets/images/" + folder + "/" + scale folder + name, at the pixels per point of
    // that scale folder. Fails with ErrorKind::file when the bundle has no such asset.
    static runtime::Task<juce::Image> loadImage(const juce::Component* context, const juce::String& folder,
                                                const juce::String& name);
    static runtime::Task<juce::Image> loadImage(double devicePixelRatio, const juce::String& folder, const juce::String& name,
                                                AssetBundle& bundle);

    // Sets drumHeadMask() to the picture "courses/drum-head-mask.png".
    static runtime::Task<void> loadDrumHeadImage(const juce::Component* context);
    static runtime::Task<void> loadDrumHeadImage(double devicePixelRatio, AssetBundle& bundle);

    // The decoded drum-head mask; invalid until the first load completed, then the latest one.
    static const juce::Image& drumHeadMask();

    static constexpr const char* drumHeadFolder = "courses";
    static constexpr const char* drumHeadName = "drum-head-mask.png";
};

}  // namespace kelvanto
