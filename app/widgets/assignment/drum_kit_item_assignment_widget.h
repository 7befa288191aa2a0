#pragma once
// DrumKitItemAssignmentWidget: the green highlight of the zone to strike, laid over the enlarged
// part on the assignment page. A cymbal's zone pulses between full and half strength, 300 ms each
// way; the hi-hat's pedal step shows the foot pedal instead of a zone; the kick's zone is its
// front head, turned and cut out of the part's own picture. The widget lies over the part's
// picture in the picture's own units (1x pixels); its owner (the part view) passes the part's
// pop scale and shade whenever they change.

#include "state/assignment_drum_kit.h"
#include "runtime/AnimationController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace kelvanto {

class DrumKitItemAssignmentWidget : public juce::Component {
public:
    static inline const juce::Colour highlightColour{0xFF00A21F};
    static constexpr const char* footPedalKey = "assets/images/connection/hihat-foot-pedal.png";
    static constexpr runtime::Milliseconds pulseDuration{300};
    static constexpr runtime::Milliseconds pulseDelay{200};

    // `imagePath` is the part picture's asset key as the kit picture draws it; `hitImage` the
    // part's decoded 1x picture (invalid when there is none), which gives its size in pixels.
    DrumKitItemAssignmentWidget(std::shared_ptr<const AssignmentDrumKit> part, juce::String imagePath, juce::Image hitImage,
                                double popScale, double shade);
    DrumKitItemAssignmentWidget(std::shared_ptr<const AssignmentDrumKit> part, juce::String imagePath, juce::Image hitImage,
                                double popScale, double shade, runtime::Scheduler& scheduler);
    ~DrumKitItemAssignmentWidget() override;

    const std::shared_ptr<const AssignmentDrumKit>& part() const { return part_; }
    // The part's picture changed (the closed hi-hat's picture during its closed zones).
    void setImagePath(const juce::String& imagePath);
    void setPopScale(double popScale);
    void setShade(double shade);
    // The part changed (a strike, a new zone): draw it again.
    void partChanged() { repaint(); }

    // The area the highlight draws in, in the part's own units: the part's picture, and during the
    // pedal step the foot pedal's box too (which reaches below the part).
    juce::Rectangle<int> extent(juce::Rectangle<int> partPicture) const;

    // Where the pedal step's foot pedal picture lies, in the part's own units: 45 high, centred in
    // a box 81 by 285 from the part's top left. Empty when the picture is missing.
    static juce::Rectangle<float> footPedalArea();

    // The pulse: 1.0 at rest, down to 0.5 at the end of each forward run.
    double pulse() const;
    // How strongly the highlight shows: (0.8 + shade / 5) x the pulse.
    double strength() const;
    bool isStand() const;

    void paint(juce::Graphics& g) override;

private:
    void paintFootPedal(juce::Graphics& g, float opacity) const;
    void paintKick(juce::Graphics& g, HitArea area, float opacity);
    void paintZone(juce::Graphics& g, HitArea area, float opacity) const;
    // Scales about the centre of `area` by the pop scale.
    juce::AffineTransform popAbout(juce::Rectangle<float> area) const;

    std::shared_ptr<const AssignmentDrumKit> part_;
    juce::String imagePath_;
    juce::Image hitImage_;
    double popScale_;
    double shade_;
    runtime::AnimationController controller_;
    runtime::Subscription tick_;
    runtime::Subscription bounce_;
    runtime::ScheduledWork delayedStart_;
};

}  // namespace kelvanto
