#pragma once
// The dynamic consistency chart: a line with dots for hands and one for feet across the slots, on a
// 0-100 % axis; with a filter only that type's line. The lines run in from the left edge and out to
// the right at the heights of the first and last slot.

#include "models/classes/activity_values.h"
#include "widgets/charts/activity_chart_layout.h"

#include <optional>

namespace kelvanto {

class ActivityDynamicConsistencyPainter : public juce::Component {
public:
    static constexpr float lineWidth = 2.0f;
    static constexpr float dotRadius = 3.5f;

    void setData(std::vector<DynamicConsistencyDay> series, ActivityType type, std::optional<DynamicConsistencyType> filter);
    const ActivityChartLayout& layout() const { return layout_; }
    // Where the dot of a type's value in slot `index` sits.
    juce::Point<float> point(int index, DynamicConsistencyType type) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void rebuild();

    std::vector<DynamicConsistencyDay> series_;
    ActivityType type_ = ActivityType::week;
    std::optional<DynamicConsistencyType> filter_;
    ActivityChartLayout layout_;
    struct Line {
        DynamicConsistencyType type;
        juce::Path stroke;
        juce::Path dots;
    };
    std::vector<Line> lines_;
};

}  // namespace kelvanto
