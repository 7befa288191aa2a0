#pragma once
// The playtime card: "Playtime" with the period's total, the playtime chart and a legend entry per
// type with its total. In the week, month and year views a tap on the legend shows one type alone
// (or both again) and the bars grow again from 0. The bars grow with an elastic swing that starts
// 600 ms after the card appears.

#include "runtime/AnimationController.h"
#include "screens/activity/activity_card.h"
#include "widgets/charts/activity_playtime_painter.h"

namespace kelvanto {

class ActivityModel;

class ActivityPlaytimeWidget : public ActivityCard {
public:
    static constexpr runtime::Milliseconds animationDelay{600};
    static constexpr runtime::Milliseconds animationDuration{1000};

    ActivityPlaytimeWidget(const ActivityModel& model, runtime::Scheduler& scheduler);
    ~ActivityPlaytimeWidget() override;

    // Reads the model's playtime again (a refreshed report of the same period).
    void refresh();

    std::optional<PlaytimeType> filter() const { return filter_; }
    const juce::String& totalText() const { return total_; }
    ActivityLegendEntry& legendEntry(PlaytimeType type) { return type == PlaytimeType::freePlay ? freePlay_ : courses_; }
    const ActivityPlaytimePainter& chart() const { return chart_; }
    double animationValue() const { return animation_.value(); }

    int heightForWidth(int width) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void toggleFilter(PlaytimeType tapped);
    void updateLegend();

    const ActivityModel& model_;
    std::vector<PlaytimeDay> days_;
    std::optional<PlaytimeType> filter_;
    juce::String total_;
    ActivityPlaytimePainter chart_;
    ActivityLegendEntry freePlay_, courses_;
    runtime::AnimationController animation_;
    runtime::Subscription animationListening_;
    runtime::ScheduledWork delayedStart_;
};

}  // namespace kelvanto
