/*
 * Keeps a series, the figure worked out from it and an optional filter in step with a chart and
 * two legend entries. Data enters through setSeries(), which computes the figure from the whole
 * series, and taps enter through toggleFilter(), which changes the filter alone, so the figure
 * ignores the filter and the filter outlives new data. Both end in update(), which hands the chart
 * its series, type and filter. The height calculation and the placing of the children both lay out
 * the explanation for the width first, since everything below it starts where that text ends.
 */
#include "screens/activity/activity_dynamic_consistency_widget.h"

#include "models/enums/dynamic_consistency_type.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr float legendPadding = 16.0f;
constexpr float legendGap = 8.0f;

juce::String labelOf(DynamicConsistencyType type)
{
    return juce::String(std::string(activityDynamicConsistencyLabel(type)));
}
juce::Colour colourOf(DynamicConsistencyType type)
{
    return juce::Colour(activityDynamicConsistencyColour(type));
}

}  // namespace

ActivityDynamicConsistencyWidget::ActivityDynamicConsistencyWidget(ActivityType type, std::vector<DynamicConsistencyDay> series)
    : type_(type),
      explanation_(explanation, text_themes::textTheme.bodyText1),
      hands_(labelOf(DynamicConsistencyType::hands), colourOf(DynamicConsistencyType::hands),
             [this] { toggleFilter(DynamicConsistencyType::hands); }),
      feet_(labelOf(DynamicConsistencyType::feet), colourOf(DynamicConsistencyType::feet),
            [this] { toggleFilter(DynamicConsistencyType::feet); })
{
    addAndMakeVisible(chart_);
    addAndMakeVisible(hands_);
    addAndMakeVisible(feet_);
    setSeries(std::move(series));
}

ActivityDynamicConsistencyWidget::~ActivityDynamicConsistencyWidget() = default;

void ActivityDynamicConsistencyWidget::setSeries(std::vector<DynamicConsistencyDay> series)
{
    series_ = std::move(series);
    figure_ = dynamicConsistencyFigure(series_);
    update();
}

// A tap on either entry clears a filter that is set, whichever type it names: with hands alone
// showing, tapping feet brings both back and does not switch to feet.
void ActivityDynamicConsistencyWidget::toggleFilter(DynamicConsistencyType tapped)
{
    if (filter_)
        filter_.reset();
    else
        filter_ = tapped;
    update();
}

void ActivityDynamicConsistencyWidget::update()
{
    chart_.setData(series_, type_, filter_);
    for (auto type : {DynamicConsistencyType::hands, DynamicConsistencyType::feet})
        legendEntry(type).setState(filter_ && *filter_ != type, std::nullopt);
    repaint();
}

int ActivityDynamicConsistencyWidget::heightForWidth(int width)
{
    const float legend = legendPadding * 2.0f + hands_.contentHeight();
    // The sum is rounded up once, while resized() cuts each piece down to whole pixels, so the
    // placed children cannot need more than this height.
    return static_cast<int>(std::ceil(layoutExplainedHeading(explanation_, width) + ActivityChartLayout::paintedHeight +
                                      legendGap + legend + legendGap));
}

void ActivityDynamicConsistencyWidget::paint(juce::Graphics& g)
{
    ActivityCard::paint(g);
    paintExplainedHeading(g, "Dynamic Consistency", figure_.text, figure_.good, explanation_);
}

void ActivityDynamicConsistencyWidget::resized()
{
    const int chartTop = static_cast<int>(layoutExplainedHeading(explanation_, getWidth()));
    chart_.setBounds(0, chartTop, getWidth(), static_cast<int>(ActivityChartLayout::paintedHeight));

    // A centred row of the two entries, each with 16 on all sides.
    const int legendTop = chart_.getBottom() + static_cast<int>(legendGap);
    const int entryHeight = static_cast<int>(legendPadding * 2.0f + hands_.contentHeight());
    const int handsWidth = static_cast<int>(hands_.contentWidth() + 2.0f * legendPadding);
    const int feetWidth = static_cast<int>(feet_.contentWidth() + 2.0f * legendPadding);
    // At width 360 with entries 100 and 90 wide, left is 85: hands covers 85 to 185 and feet 185
    // to 275.
    const int left = (getWidth() - handsWidth - feetWidth) / 2;
    hands_.setBounds(left, legendTop, handsWidth, entryHeight);
    feet_.setBounds(left + handsWidth, legendTop, feetWidth, entryHeight);
}

}  // namespace kelvanto
