#pragma once
// A row of four tension rods, the reward of a basic or moderate level: earned rods in colour, the
// others as silhouettes in the inactive colour. Animated, every rod shows its silhouette and each
// earned one comes alive over it in a frame animation; the rods start one after the other, 30,
// 210, 330 and 480 ms after the first animated build, each running its frames in one second.
// Later builds neither restart nor delay them.

#include "runtime/AnimationController.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace kelvanto {

class AnimatedImageModel;

class ChapterTensionRodsWidget : public juce::Component {
public:
    static constexpr int rodCount = 4;
    static constexpr int frameCount = 38;
    static constexpr double lastFrame = 37.0;
    static constexpr runtime::Milliseconds runDuration{1000};
    static constexpr std::array<runtime::Milliseconds, rodCount> startDelays{
        runtime::Milliseconds(30), runtime::Milliseconds(210), runtime::Milliseconds(330), runtime::Milliseconds(480)};
    static inline const juce::Colour defaultInactiveColor{Theme::lineGrey};

    // `frames`, when given, must outlive the row; its highway rod lists are read as they are at
    // each paint, so rods shown before they load draw only their silhouettes.
    ChapterTensionRodsWidget(int tensionRods, bool animated, juce::Colour inactiveColor, float width, float height,
                             const AnimatedImageModel* frames, runtime::Scheduler& scheduler);
    ~ChapterTensionRodsWidget() override;

    // A new build with these values.
    void update(int tensionRods, bool animated);

    int tensionRods() const { return tensionRods_; }
    bool isAnimated() const { return animated_; }
    bool isEarned(int rod) const { return rod < tensionRods_; }
    // Rod `rod`'s clock (0 to 38, counting frames).
    const runtime::AnimationController& clock(int rod) const { return *clocks_[static_cast<size_t>(rod)]; }
    // The row's size: four rods side by side.
    juce::Point<int> preferredSize() const;
    // Rod `rod`'s box, the row centred in the view.
    juce::Rectangle<float> rodBox(int rod) const;

    static juce::String staticAssetKey(int rodNumber, const juce::String& scaleFolder);

    void paint(juce::Graphics& g) override;

private:
    void scheduleStarts();

    int tensionRods_;
    bool animated_;
    juce::Colour inactiveColor_;
    float rodWidth_, rodHeight_;
    const AnimatedImageModel* frames_;
    runtime::Scheduler& scheduler_;
    std::array<std::unique_ptr<runtime::AnimationController>, rodCount> clocks_;
    std::array<runtime::Subscription, rodCount> clockListening_;
    std::array<runtime::ScheduledWork, rodCount> pendingStarts_;
    bool startsScheduled_ = false;
};

}  // namespace kelvanto
