#pragma once
// The playtime chart: a bar per slot filled with the slot's free play and courses seconds (or only
// the filtered type's), on an axis of hours and minutes; in the day view two wide bars, free play
// and courses, side by side. Laid out when the data or the width changes; the animation value only
// changes how far the fills reach.

#include "models/classes/activity_values.h"
#include "widgets/charts/activity_animated_chart.h"
#include "widgets/charts/activity_chart_layout.h"

#include <optional>

namespace kelvanto {

class ActivityPlaytimePainter : public ActivityAnimatedChart {
public:
    static constexpr float dayViewHeight = 160.0f;
    static inline const juce::Colour dayBarBackground{0xFFEBEBEB};
    static constexpr float dayBarRadius = 10.0f;

    void setData(std::vector<PlaytimeDay> days, ActivityType type, std::optional<PlaytimeType> filter);

    int axisTopMinutes() const { return axisTopMinutes_; }
    const ActivityChartLayout& layout() const { return layout_; }
    // The two bars of the day view: free play, then courses.
    juce::Rectangle<float> dayBar(int index) const;
    // The height the chart wants in its type's view.
    static float preferredHeight(ActivityType type);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void rebuild();

    std::vector<PlaytimeDay> days_;
    ActivityType type_ = ActivityType::week;
    std::optional<PlaytimeType> filter_;
    int axisTopMinutes_ = 10;
    ActivityChartLayout layout_;
};

// The seconds of one type in a slot, or of both.
std::int64_t playtimeSeconds(const PlaytimeDay& day, std::optional<PlaytimeType> type = std::nullopt);

}  // namespace kelvanto
