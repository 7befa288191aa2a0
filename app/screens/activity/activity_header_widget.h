#pragma once
// The Activity tab's header: the four period buttons, then the previous arrow, the period's title
// and the next arrow. The next arrow works only while the date one step on is already past.

#include "models/enums/activity_type.h"
#include "widgets/kelvanto_button.h"
#include "utils/time/wall_clock.h"

#include <array>
#include <functional>
#include <memory>

namespace kelvanto {

// The title of the period of `type` around `selected`, as seen at `now`: "Today, December 14",
// "Yesterday, December 13", "Monday, December 14"; "Sun, Dec 13 - Sat, Dec 19"; "December" in the
// current year, else "December 2025"; "2026".
juce::String activityPeriodTitle(ActivityType type, platform::Instant selected, platform::Instant now);

class ActivityHeaderWidget : public juce::Component {
public:
    static constexpr const char* leftArrow = "assets/images/activity/left-arrow.png";
    static constexpr const char* rightArrow = "assets/images/activity/right-arrow.png";
    static constexpr const char* leftArrowDisabled = "assets/images/activity/left-arrow-disabled.png";
    static constexpr const char* rightArrowDisabled = "assets/images/activity/right-arrow-disabled.png";
    static constexpr int arrowSize = 44;

    struct Actions {
        std::function<void(ActivityType)> typeChosen;
        std::function<void(platform::Instant)> dateChosen;
    };

    ActivityHeaderWidget(const platform::WallClock& clock, Actions actions);
    ~ActivityHeaderWidget() override;

    // Shows the selected period; the title and the next arrow follow the clock's date.
    void update(ActivityType type, platform::Instant selected);

    const juce::String& dateFormat() const { return title_; }
    platform::Instant previousDateTime() const;
    platform::Instant nextDateTime() const;
    bool isNextEnabled() const;
    KelvantoButton& typeButton(ActivityType type) { return *buttons_[static_cast<size_t>(type)]; }
    juce::Rectangle<int> previousArrowBounds() const;
    juce::Rectangle<int> nextArrowBounds() const;

    int preferredHeight() const;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    void choosePrevious();
    void chooseNext();

    const platform::WallClock& clock_;
    Actions actions_;
    ActivityType type_ = ActivityType::day;
    platform::Instant selected_{};
    juce::String title_;
    std::array<std::unique_ptr<KelvantoButton>, 4> buttons_;
};

}  // namespace kelvanto
