#pragma once
// The day streaks card of the day and week views: the current and longest streaks, and a circle per
// day of the current week (played, missed or not yet), Sunday first. In the day view the selected
// day's circle has a gold ring.

#include "models/enums/activity_type.h"
#include "models/responses/tracking_response.h"
#include "screens/activity/activity_card.h"
#include "utils/time/wall_clock.h"
#include "utils/styles/theme.h"

namespace kelvanto {

// "1 day", else the count and " days".
juce::String activityStreakText(std::int64_t days);

class ActivityStreakWidget : public ActivityCard {
public:
    static constexpr const char* streakImage = "assets/images/activity/day-streak.png";
    static constexpr const char* missedImage = "assets/images/activity/day-missed.png";
    static constexpr const char* emptyImage = "assets/images/activity/day-empty.png";
    static constexpr const char* footnote = "* Play for at least 5 minutes to earn your daily streak.";
    static inline const juce::Colour ringColour{0xFFC8A900};
    static inline const juce::Colour dividerColour{Theme::lineGrey};
    static constexpr float circleSize = 36.0f;

    ActivityStreakWidget(const platform::WallClock& clock, ActivityType type, platform::Instant selected,
                         std::optional<TrackingStreakResponse> streak);

    void setStreak(std::optional<TrackingStreakResponse> streak);
    // The circle of weekday `index` (0 Sunday) and its picture; the index of the ringed circle.
    juce::Rectangle<float> circleBounds(int index) const;
    const char* circleImage(int index) const;
    std::optional<int> ringedCircle() const;

    int heightForWidth(int width) override;
    void paint(juce::Graphics& g) override;

private:
    float countersTop() const;
    float circlesTop() const;
    bool hasCounters() const { return streak_.has_value(); }
    bool hasCircles() const { return streak_ && !streak_->weekStreak.empty(); }

    const platform::WallClock& clock_;
    ActivityType type_;
    platform::Instant selected_;
    std::optional<TrackingStreakResponse> streak_;
    StyledText footnote_;
};

}  // namespace kelvanto
