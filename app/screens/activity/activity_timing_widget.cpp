/*
 * Joins a heading, made of the period's figure and an explanation, to a chart whose bars follow an
 * animation. The delayed start sets the animation going, and the listener passes its value on to
 * the chart. setSeries() swaps the figure and data without touching the animation. The card's
 * height and the chart's top both come from layoutExplainedHeading(), which keeps them in step.
 */
#include "screens/activity/activity_timing_widget.h"

#include "screens/activity/activity_playtime_widget.h"
#include "utils/styles/text_theme.h"

namespace kelvanto {
ActivityTimingWidget::ActivityTimingWidget(ActivityType type, std::vector<TimingAccuracyItem> series,
                                           runtime::Scheduler& scheduler)
    : type_(type),
      explanation_(explanation, text_themes::textTheme.bodyText1),
      animation_(scheduler, ActivityPlaytimeWidget::animationDuration)
{
    addAndMakeVisible(chart_);
    animationListening_ = animation_.addListener([this] { chart_.setAnimationValue(animation_.value()); });
    delayedStart_ = scheduler.postAfter(ActivityPlaytimeWidget::animationDelay, [this] {
        animation_.animateTo(1.0, ActivityPlaytimeWidget::animationDuration, runtime::Curves::elasticOut);
    });
    setSeries(std::move(series));
}

ActivityTimingWidget::~ActivityTimingWidget()
{
    // The pending callback uses this card's animation_, so it must not run once a card closed
    // within the delay is gone.
    delayedStart_.cancel();
}

void ActivityTimingWidget::setSeries(std::vector<TimingAccuracyItem> series)
{
    // Worked out first, because the next line moves the series away.
    figure_ = timingAccuracyFigure(series);
    chart_.setData(std::move(series), type_);
    repaint();
}

int ActivityTimingWidget::heightForWidth(int width)
{
    return static_cast<int>(layoutExplainedHeading(explanation_, width) + ActivityChartLayout::paintedHeight + padding);
}

void ActivityTimingWidget::paint(juce::Graphics& g)
{
    ActivityCard::paint(g);
    paintExplainedHeading(g, "Timing Accuracy", figure_.text, figure_.good, explanation_);
}

void ActivityTimingWidget::resized()
{
    const int chartTop = static_cast<int>(layoutExplainedHeading(explanation_, getWidth()));
    chart_.setBounds(0, chartTop, getWidth(), static_cast<int>(ActivityChartLayout::paintedHeight));
}

}  // namespace kelvanto
