#pragma once
// The timing card of the week, month and year views: "Timing Accuracy" with the period's figure,
// a line on what it means, and the timing chart, whose bars grow once, 600 ms after the card
// appears.

#include "models/classes/activity_chart_texts.h"
#include "runtime/AnimationController.h"
#include "screens/activity/activity_card.h"
#include "widgets/charts/activity_timing_accuracy_painter.h"

namespace kelvanto {

class ActivityTimingWidget : public ActivityCard {
public:
    static constexpr const char* explanation =
        "The timing accuracy is based on how accurate are you on hitting the notes while coming down on the note highway.";

    ActivityTimingWidget(ActivityType type, std::vector<TimingAccuracyItem> series, runtime::Scheduler& scheduler);
    ~ActivityTimingWidget() override;

    // A refreshed report of the same period: the bars keep where their animation is.
    void setSeries(std::vector<TimingAccuracyItem> series);
    const ActivityFigure& figure() const { return figure_; }
    const ActivityTimingAccuracyPainter& chart() const { return chart_; }

    int heightForWidth(int width) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    ActivityType type_;
    ActivityFigure figure_;
    StyledText explanation_;
    ActivityTimingAccuracyPainter chart_;
    runtime::AnimationController animation_;
    runtime::Subscription animationListening_;
    runtime::ScheduledWork delayedStart_;
};

}  // namespace kelvanto
