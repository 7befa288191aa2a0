#pragma once
// The row of a course's three drum keys, bronze, silver and gold: earned keys in colour, the
// others as flat silhouettes (light once a key is earned, dark before), a new key as a silhouette
// that its award animation plays over, a second after the row is built. Made from plain values,
// so the reward dialog, the course page footer and the Activity tab can all show one. Pictures
// and silhouettes are drawn once per scale and kept.
//
// DrumKeyBottomWidget: the course page's footer with the course's keys, or, before the first key,
// the locked silhouettes and what earns them.

#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "utils/styles/text_style.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

namespace kelvanto {

class DrumKeysWidget : public juce::Component {
public:
    // How the three keys share the row: equal space around and between them, or packed in the middle.
    enum class Alignment { spaceEvenly, centre };

    struct Values {
        std::int64_t earnedKeys = 0;
        std::int64_t newKeys = 0;
        float keyWidth = 96.0f, keyHeight = 152.0f;  // one key's box
        Alignment alignment = Alignment::spaceEvenly;
    };

    static inline const juce::Colour lightSilhouette{0xFFB8B8B8};
    static inline const juce::Colour darkSilhouette{Theme::titleGrey};

    explicit DrumKeysWidget(Values values);
    DrumKeysWidget(Values values, runtime::Scheduler& scheduler);
    ~DrumKeysWidget() override;

    const Values& values() const { return values_; }
    // Key clock `index` (0 bronze, 1 silver, 2 gold): 0 until its animation starts, 28 at its end.
    double keyClock(int index) const { return clocks_[static_cast<std::size_t>(index)]->value(); }
    // Key `index`'s box in the row.
    juce::Rectangle<float> keyBounds(int index) const;

    void paint(juce::Graphics& g) override;

private:
    runtime::Scheduler& scheduler_;
    Values values_;
    std::array<std::unique_ptr<runtime::AnimationController>, 3> clocks_;
    std::array<runtime::ScheduledWork, 3> starts_;
    std::vector<runtime::Subscription> listening_;
};

class DrumKeyBottomWidget : public juce::Component {
public:
    static inline const juce::Colour gold{0xFFC8A900};
    static constexpr float cornerRadius = 16.0f;
    static constexpr float padding = 16.0f;
    static constexpr const char* completedTitle = "Course Completed!";
    static constexpr const char* lockedText = "Complete all chapters and collect tension rods to earn drum keys.";

    explicit DrumKeyBottomWidget(std::int64_t earnedDrumKeys);
    DrumKeyBottomWidget(std::int64_t earnedDrumKeys, runtime::Scheduler& scheduler);
    ~DrumKeyBottomWidget() override;

    std::int64_t earnedDrumKeys() const { return keys_; }
    // The footer's text under the keys, or over the silhouettes without keys.
    juce::String sentence() const;
    // The footer's height for a width.
    int preferredHeight(int width);

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    void layoutTexts(float width);

    std::int64_t keys_;
    std::unique_ptr<DrumKeysWidget> row_;
    StyledText title_, sentence_;
    float laidOutWidth_ = -1.0f;
};

}  // namespace kelvanto
