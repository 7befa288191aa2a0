#include "screens/activity/activity_timing_widget.h"

#include "screens/activity/activity_playtime_widget.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr float padding = 24.0f;

}  // namespace

ActivityTimingWidget::ActivityTimingWidget(ActivityType type, std::vector<TimingAccuracyItem> series, runtime::Scheduler& scheduler)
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
    delayedStart_.cancel();
}

void ActivityTimingWidget::setSeries(std::vector<TimingAccuracyItem> series)
{
    figure_ = timingAccuracyFigure(series);
    chart_.setData(std::move(series), type_);
    repaint();
}

int ActivityTimingWidget::heightForWidth(int width)
{
    explanation_.layout(static_cast<float>(width) - 2.0f * padding);
    return static_cast<int>(std::ceil(padding + titleRowHeight() + padding + explanation_.height() + padding +
                                      ActivityChartLayout::paintedHeight + padding));
}

void ActivityTimingWidget::paint(juce::Graphics& g)
{
    ActivityCard::paint(g);
    paintTitleRow(g, {padding, padding, static_cast<float>(getWidth()) - 2.0f * padding, titleRowHeight()}, "Timing Accuracy",
                  figure_.text, text_themes::textTheme.subtitle2.withColour(figure_.good ? goodFigure : weakFigure));
    explanation_.draw(g, {padding, padding + titleRowHeight() + padding});
}

void ActivityTimingWidget::resized()
{
    explanation_.layout(static_cast<float>(getWidth()) - 2.0f * padding);
    const float chartTop = padding + titleRowHeight() + padding + explanation_.height() + padding;
    chart_.setBounds(0, static_cast<int>(std::ceil(chartTop)), getWidth(), static_cast<int>(ActivityChartLayout::paintedHeight));
}

}  // namespace kelvanto
