/*
 * Converts recorded seconds into bar fills measured against an axis that rebuild() derives from
 * the data. New data or a new width reruns rebuild(), which sets the axis top before making the
 * labels and the layout from it. Painting then divides seconds by that same top, so bars and
 * labels agree, and the animation value is applied only when the fills are drawn.
 */
#include "widgets/charts/activity_playtime_painter.h"

#include "models/classes/activity_chart_texts.h"

#include <algorithm>

namespace kelvanto {

// Without a type the entries are all summed; several entries of one type add up, and a day with no
// match gives 0.
std::int64_t playtimeSeconds(const PlaytimeDay& day, std::optional<PlaytimeType> type)
{
    std::int64_t seconds = 0;
    for (const auto& entry : day.entries)
        if (!type || entry.type == *type)
            seconds += entry.seconds;
    return seconds;
}

float ActivityPlaytimePainter::preferredHeight(ActivityType type)
{
    return type == ActivityType::day ? dayViewHeight : ActivityChartLayout::paintedHeight;
}

void ActivityPlaytimePainter::setData(std::vector<PlaytimeDay> days, ActivityType type, std::optional<PlaytimeType> filter)
{
    days_ = std::move(days);
    type_ = type;
    filter_ = filter;
    rebuild();
    repaint();
}

void ActivityPlaytimePainter::resized()
{
    rebuild();
}

void ActivityPlaytimePainter::rebuild()
{
    // The axis follows the largest slot of both types, whatever the filter.
    std::int64_t largest = 0;
    // A slot of 600 s free play and 300 s courses counts as 900 s here. With no days the largest
    // stays 0 and the axis helper picks the top for that.
    for (const auto& day : days_)
        largest = std::max(largest, playtimeSeconds(day));
    axisTopMinutes_ = playtimeAxisTopMinutes(largest);

    std::array<juce::String, 3> labels;
    for (int i = 0; i < 3; ++i)
        labels[static_cast<size_t>(i)] = playtimeAxisLabel(axisTopMinutes_, i);
    std::vector<platform::Instant> slotDates;
    // The day view gets no slot dates, as its two bars come from dayBar() instead of the layout's
    // slots.
    if (type_ != ActivityType::day)
        for (const auto& day : days_)
            slotDates.push_back(day.date);
    layout_.build(static_cast<float>(getWidth()), labels, type_, slotDates);
}

juce::Rectangle<float> ActivityPlaytimePainter::dayBar(int index) const
{
    const float width = layout_.width();
    // At width 400 half is 148: bar 0 runs from 52 to 192 and bar 1 from 208 to 348, leaving 52 on
    // each side and 16 between them. Below a width of 120 the bar width would turn negative, so it
    // is held at 0.
    const float half = (width - 104.0f) / 2.0f;
    const float x = 52.0f + static_cast<float>(index) * half + 8.0f * static_cast<float>(index);
    return {x, layout_.plotTop(), std::max(0.0f, half - 8.0f), layout_.fullHeight()};
}

void ActivityPlaytimePainter::paint(juce::Graphics& g)
{
    layout_.paintAxis(g);
    // With a top of 10 minutes this is 600, so 300 s fills half a bar. The divisions below rely on
    // a top above zero.
    const double axisSeconds = axisTopMinutes_ * 60.0;

    if (type_ == ActivityType::day) {
        const PlaytimeDay none{};
        // Only the first day is shown; without data an empty one stands in, so both backgrounds
        // still appear with zero fills. The filter plays no part in this view.
        const PlaytimeDay& day = days_.empty() ? none : days_.front();
        for (int i = 0; i < 2; ++i) {
            const auto type = i == 0 ? PlaytimeType::freePlay : PlaytimeType::courses;
            const auto bar = dayBar(i);
            g.setColour(dayBarBackground);
            g.fillRoundedRectangle(bar, dayBarRadius);
            ActivityChartLayout::paintBarFill(g, bar, dayBarRadius, static_cast<double>(playtimeSeconds(day, type)) / axisSeconds,
                                              animation_, juce::Colour(playtimeTypeColour(type)));
        }
        return;
    }

    layout_.paintBackgroundBars(g);
    for (int i = 0; i < layout_.slotCount(); ++i) {
        const PlaytimeDay& day = days_[static_cast<size_t>(i)];
        const std::int64_t total = playtimeSeconds(day);
        // An unset filter makes this the total of both types.
        const double value = static_cast<double>(playtimeSeconds(day, filter_)) / axisSeconds;
        if (filter_) {
            ActivityChartLayout::paintBarFill(g, layout_.slotBar(i), layout_.barRadius(), value, animation_,
                                              juce::Colour(playtimeTypeColour(*filter_)));
        } else {
            // The share splits the filled part, not the whole bar: 150 s of courses in a total of
            // 600 s gives 0.25. The zero check avoids 0/0, which would be NaN.
            const double coursesShare =
                total == 0 ? 0.0 : static_cast<double>(playtimeSeconds(day, PlaytimeType::courses)) / total;
            ActivityChartLayout::paintBarFill(g, layout_.slotBar(i), layout_.barRadius(), value, animation_,
                                              juce::Colour(playtimeTypeColour(PlaytimeType::freePlay)),
                                              juce::Colour(playtimeTypeColour(PlaytimeType::courses)), coursesShare);
        }
    }
    layout_.paintSlotLabels(g);
}

}  // namespace kelvanto
