#pragma once
// AssignmentPagerWidget: the strikes of the zone being assigned, as a row of circles numbered 1
// to n that turn into check marks one by one (a wrong strike shows the error mark in its circle);
// once the part is assigned, one large check mark. The two looks cross-fade over 300 ms.

#include "state/assignment_drum_kit.h"
#include "runtime/AnimationController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kelvanto {

class AssignmentPagerWidget : public juce::Component {
public:
    static constexpr const char* checkKey = "assets/images/connection/assigned-checkmark.png";
    static constexpr const char* errorKey = "assets/images/connection/assigned-error.png";
    static constexpr int circleSize = 32;
    static constexpr int circleSpacing = 16;
    static inline const juce::Colour circleColour{0xFFEBEBEB};
    static constexpr runtime::Milliseconds fadeDuration{300};

    enum class Mark { number, check, error };
    // What the pager shows for a part: the large check mark, or one mark per strike of the zone.
    struct Look {
        bool completed = false;
        std::vector<Mark> circles;
        bool operator==(const Look&) const = default;
    };
    static Look lookOf(const AssignmentDrumKit& part);

    explicit AssignmentPagerWidget(const AssignmentDrumKit& part);
    AssignmentPagerWidget(const AssignmentDrumKit& part, runtime::Scheduler& scheduler);

    // The part changed: show its new look, cross-fading when it became (or stopped being) assigned.
    void setPart(const AssignmentDrumKit& part);
    const Look& look() const { return look_; }
    bool isFading() const { return fade_.isAnimating(); }

    static constexpr int preferredHeight = circleSize;

    void paint(juce::Graphics& g) override;

private:
    void paintLook(juce::Graphics& g, const Look& look, float opacity) const;

    Look look_;
    Look previousLook_;
    // 0: the previous look; 1: the current one.
    runtime::AnimationController fade_;
    runtime::Subscription fadeTick_;
};

}  // namespace kelvanto
