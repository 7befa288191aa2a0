#pragma once
// The timing accuracy chart: a green bar per slot filled to the slot's accuracy, on a 0-100 % axis.

#include "models/classes/activity_values.h"
#include "widgets/charts/activity_animated_chart.h"
#include "widgets/charts/activity_chart_layout.h"

namespace kelvanto {

class ActivityTimingAccuracyPainter : public ActivityAnimatedChart {
public:
    static inline const juce::Colour barColour{0xFF00A21F};

    void setData(std::vector<TimingAccuracyItem> series, ActivityType type);
    const ActivityChartLayout& layout() const { return layout_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void rebuild();

    std::vector<TimingAccuracyItem> series_;
    ActivityType type_ = ActivityType::week;
    ActivityChartLayout layout_;
};

}  // namespace kelvanto
