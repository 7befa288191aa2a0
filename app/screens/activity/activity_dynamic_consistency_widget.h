#pragma once
// The consistency card of the week, month and year views: "Dynamic Consistency" with the period's
// figure, a line on what it means, the hands and feet lines, and a legend that shows one of them
// alone (or both again).

#include "models/classes/activity_chart_texts.h"
#include "screens/activity/activity_card.h"
#include "widgets/charts/activity_dynamic_consistency_painter.h"

namespace kelvanto {

class ActivityDynamicConsistencyWidget : public ActivityCard {
public:
    static constexpr const char* explanation = "Dynamic consistency is based on how consistent is your hit velocity while "
                                               "playing a song. Here you need to pay attention "
                                               "on how hard/soft you hit to be able to play perfectly.";

    ActivityDynamicConsistencyWidget(ActivityType type, std::vector<DynamicConsistencyDay> series);
    ~ActivityDynamicConsistencyWidget() override;

    void setSeries(std::vector<DynamicConsistencyDay> series);
    std::optional<DynamicConsistencyType> filter() const { return filter_; }
    const ActivityFigure& figure() const { return figure_; }
    ActivityLegendEntry& legendEntry(DynamicConsistencyType type)
    {
        return type == DynamicConsistencyType::hands ? hands_ : feet_;
    }
    const ActivityDynamicConsistencyPainter& chart() const { return chart_; }

    int heightForWidth(int width) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void toggleFilter(DynamicConsistencyType tapped);
    void update();

    ActivityType type_;
    std::vector<DynamicConsistencyDay> series_;
    std::optional<DynamicConsistencyType> filter_;
    ActivityFigure figure_;
    StyledText explanation_;
    ActivityDynamicConsistencyPainter chart_;
    ActivityLegendEntry hands_, feet_;
};

}  // namespace kelvanto
