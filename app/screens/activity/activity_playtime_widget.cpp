/*
 * Shows the play time of a period as a chart, a total in the title row and a legend that can
 * narrow the chart to one type. refresh() takes the days from the model and passes them on without
 * restarting the animation, whereas a legend tap reuses the stored days and runs it again. The
 * filter is kept across refreshes. The total and the legend's amounts always come from the stored
 * days, so choosing a type changes neither.
 */
#include "screens/activity/activity_playtime_widget.h"

#include "models/classes/activity_chart_texts.h"
#include "state/activity_model.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr float legendInset = 44.0f;
constexpr float legendPadding = 16.0f;

// Without a type the empty option is passed on for each day; no days give 0.
std::int64_t periodSeconds(const std::vector<PlaytimeDay>& days, std::optional<PlaytimeType> type = std::nullopt)
{
    std::int64_t total = 0;
    for (const auto& day : days)
        total += playtimeSeconds(day, type);
    return total;
}

}  // namespace

ActivityPlaytimeWidget::ActivityPlaytimeWidget(const ActivityModel& model, runtime::Scheduler& scheduler)
    : model_(model),
      freePlay_(juce::String(std::string(playtimeTypeLabel(PlaytimeType::freePlay))),
                juce::Colour(playtimeTypeColour(PlaytimeType::freePlay)), [this] { toggleFilter(PlaytimeType::freePlay); }),
      courses_(juce::String(std::string(playtimeTypeLabel(PlaytimeType::courses))),
               juce::Colour(playtimeTypeColour(PlaytimeType::courses)), [this] { toggleFilter(PlaytimeType::courses); }),
      animation_(scheduler, animationDuration)
{
    addAndMakeVisible(chart_);
    addAndMakeVisible(freePlay_);
    addAndMakeVisible(courses_);
    animationListening_ = animation_.addListener([this] { chart_.setAnimationValue(animation_.value()); });
    // Cancelled in the destructor when the card goes first.
    delayedStart_ = scheduler.postAfter(animationDelay,
                                        [this] { animation_.animateTo(1.0, animationDuration, runtime::Curves::elasticOut); });
    // Fills the chart and legend at once; only the animation waits for the delay.
    refresh();
}

ActivityPlaytimeWidget::~ActivityPlaytimeWidget()
{
    // The posted callback captures this card, so running it after destruction would reach an
    // animation that no longer exists.
    delayedStart_.cancel();
}

void ActivityPlaytimeWidget::refresh()
{
    // Stored so that toggleFilter() and updateLegend() work on the same days as the title's total.
    days_ = model_.playtime();
    total_ = periodTotalText(periodSeconds(days_));
    chart_.setData(days_, model_.selectedType(), filter_);
    updateLegend();
    repaint();
}

void ActivityPlaytimeWidget::toggleFilter(PlaytimeType tapped)
{
    // The day view's legend only names the bars.
    if (model_.selectedType() == ActivityType::day)
        return;
    // Whichever entry is tapped: a type is chosen when none is, and the choice cleared when one is.
    if (filter_)
        filter_.reset();
    else
        filter_ = tapped;
    chart_.setData(days_, model_.selectedType(), filter_);
    updateLegend();
    // Put back to the start first, so the chart animates again from zero even if an earlier run
    // has not finished.
    animation_.setValue(0.0);
    animation_.animateTo(1.0, animationDuration, runtime::Curves::elasticOut);
}

void ActivityPlaytimeWidget::updateLegend()
{
    for (auto type : {PlaytimeType::freePlay, PlaytimeType::courses})
        legendEntry(type).setState(filter_ && *filter_ != type, juce::String(legendTotalText(periodSeconds(days_, type))));
}

// The width is ignored because no text here wraps. The height does depend on the selected type,
// through the chart.
int ActivityPlaytimeWidget::heightForWidth(int)
{
    const float legend = legendPadding + freePlay_.contentHeight() + legendPadding;
    return static_cast<int>(std::ceil(padding + titleRowHeight() + padding +
                                      ActivityPlaytimePainter::preferredHeight(model_.selectedType()) + legend + 16.0f));
}

void ActivityPlaytimeWidget::paint(juce::Graphics& g)
{
    ActivityCard::paint(g);
    paintTitleRow(g, {padding, padding, static_cast<float>(getWidth()) - 2.0f * padding, titleRowHeight()}, "Playtime", total_,
                  text_themes::textTheme.subtitle2.withColour(goodFigure));
}

void ActivityPlaytimeWidget::resized()
{
    const int chartTop = static_cast<int>(padding + titleRowHeight() + padding);
    const int chartHeight = static_cast<int>(ActivityPlaytimePainter::preferredHeight(model_.selectedType()));
    chart_.setBounds(0, chartTop, getWidth(), chartHeight);
    const int legendWidth = getWidth() - 2 * static_cast<int>(legendInset);
    const int entryHeight = static_cast<int>(legendPadding * 2.0f + freePlay_.contentHeight());
    freePlay_.setBounds(static_cast<int>(legendInset), chartTop + chartHeight, legendWidth / 2, entryHeight);
    // The second entry takes what the first leaves, so an odd width loses no pixel: at 375 the 287
    // available split into 143 and 144, and the row ends at 331, 44 from the right.
    courses_.setBounds(static_cast<int>(legendInset) + legendWidth / 2, chartTop + chartHeight, legendWidth - legendWidth / 2,
                       entryHeight);
}

}  // namespace kelvanto
