#pragma once
// The achievements card of the day and week views: a row per reward of the day, or per day of the
// shown week a heading with that day's rewards. Hidden when there is nothing to list.

#include "models/enums/activity_type.h"
#include "screens/activity/activity_card.h"
#include "screens/activity/activity_view_factories.h"
#include "utils/time/wall_clock.h"
#include "utils/styles/theme.h"

namespace kelvanto {

// One reward: its title and level at the left, its badge at the right.
class ActivityAchievementItem : public juce::Component {
public:
    static inline const juce::Colour badgeBackground{Theme::cardBackground};
    static inline const juce::Colour badgeBorder{0xFFC8A900};
    static constexpr int badgeHeight = 56;

    ActivityAchievementItem(const TrackingAchievementResponse& achievement, const ActivityViewFactories& views,
                            const juce::String& baseUrl);

    // "Course Completed" for keys, else "Course Chapter 2".
    static juce::String title(const TrackingAchievementResponse& achievement);
    // The drum head has no frame; rods and keys sit in a gold-framed box.
    bool hasFramedBadge() const { return framed_; }
    juce::Rectangle<int> badgeBounds() const;

    // The row's height at `width`: long titles wrap.
    int preferredHeight(int width);
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    float textWidth(int width) const;

    TrackingAchievementResponse achievement_;
    bool framed_ = true;
    StyledText title_, level_;
    std::unique_ptr<juce::Component> picture_;
};

class ActivityAchievementWidget : public ActivityCard {
public:
    ActivityAchievementWidget(ActivityType type, platform::Instant selected, const TrackingResponse& report,
                              const ActivityViewFactories& views, juce::String baseUrl);

    // Whether the card shows at all for this report in this view.
    static bool isShown(ActivityType type, const std::optional<TrackingResponse>& report);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<juce::String>& headings() const { return headingTexts_; }

    int heightForWidth(int width) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    struct Heading {
        juce::String text;
        int top = 0;
    };
    // Places the headings and rows at `width`; returns the card's height.
    int layoutRows(int width, bool apply);

    std::vector<juce::String> headingTexts_;
    std::vector<Heading> headings_;
    // Per row, the heading it follows (week view), -1 for none.
    std::vector<int> rowHeading_;
    std::vector<std::unique_ptr<ActivityAchievementItem>> rows_;
};

}  // namespace kelvanto
