#pragma once
// NoSensorsAnimationWidget: the "searching" picture shown while no device is connected. Three
// frames follow each other every 300 ms, endlessly, each fading in over the one before; a fixed
// picture lies over them, and with the caption set "Searching for devices" stands near the bottom.

#include "runtime/AnimationController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace kelvanto {

class NoSensorsAnimationWidget : public juce::Component {
public:
    static constexpr int side = 188;
    static constexpr runtime::Milliseconds frameDuration{300};
    static constexpr int frameCount = 3;
    static constexpr float captionAboveBottom = 62.0f;
    static constexpr const char* caption = "Searching for devices";
    static constexpr const char* overlayKey = "assets/images/connection/sensor-search-image.png";

    // `scheduler` gives the frames; it must outlive the widget.
    NoSensorsAnimationWidget(bool showCaption, runtime::Scheduler& scheduler);
    ~NoSensorsAnimationWidget() override;

    static juce::String frameKey(int frameNumber);

    // 1 to 3: the frame fading in (or shown).
    int frameNumber() const { return frameNumber_; }
    // How far the current frame has faded in, 0 to 1.
    float frameOpacity() const;
    bool showsCaption() const { return showCaption_; }

    void paint(juce::Graphics& g) override;

private:
    // Opacity steps a repaint is worth: finer ones look the same.
    static constexpr int opacityLevels = 64;

    void frameCompleted();
    void repaintFrames();
    juce::Rectangle<float> square() const;
    void drawLayer(juce::Graphics& g, const juce::String& key, float opacity);

    bool showCaption_;
    runtime::AnimationController animationController_;
    int frameNumber_ = 1;
    int previousFrameNumber_ = 0;  // 0: nothing below the first frame
    int paintedLevel_ = -1;
    int paintedFrame_ = 0;
    // Where each layer's picture has painted pixels, in points from the square's corner, for the
    // pictures' scale: most of every layer is transparent, and blending it is most of a frame's cost.
    std::map<juce::String, juce::Rectangle<int>> layerBounds_;
    float layerBoundsScale_ = 0.0f;
    runtime::Subscription ticks_;
    runtime::Subscription status_;
};

}  // namespace kelvanto
