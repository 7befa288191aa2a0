/*
 * Turns the per-day consistency values into stroke and dot paths ahead of painting, so that
 * paint() only draws what is stored. New data and a new width both go through rebuild(), which
 * lays out the axis and slots first and then asks point() for positions in that layout. The
 * series, the layout and the stored paths must therefore change together.
 */
#include "widgets/charts/activity_dynamic_consistency_painter.h"

#include "models/classes/activity_chart_texts.h"
#include "models/enums/dynamic_consistency_type.h"

namespace kelvanto {
namespace {

double valueOf(const DynamicConsistencyDay& day, DynamicConsistencyType type)
{
    // The first entry of the type wins; a day without one counts as 0.0, so its dot sits at the
    // height of value zero.
    for (const auto& data : day.data)
        if (data.type == type)
            return data.value;
    return 0.0;
}

}  // namespace

void ActivityDynamicConsistencyPainter::setData(std::vector<DynamicConsistencyDay> series, ActivityType type,
                                                std::optional<DynamicConsistencyType> filter)
{
    series_ = std::move(series);
    type_ = type;
    filter_ = filter;
    rebuild();
    repaint();
}

void ActivityDynamicConsistencyPainter::resized()
{
    rebuild();
}

// The index must lie inside series_, and the layout must have been built from that same series.
juce::Point<float> ActivityDynamicConsistencyPainter::point(int index, DynamicConsistencyType type) const
{
    const auto slot = layout_.slotBar(index);
    return {slot.getCentreX(), layout_.valueY(valueOf(series_[static_cast<size_t>(index)], type))};
}

void ActivityDynamicConsistencyPainter::rebuild()
{
    std::vector<platform::Instant> slotDates;
    for (const auto& day : series_)
        slotDates.push_back(day.date);
    layout_.build(static_cast<float>(getWidth()), {percentAxisLabel(0), percentAxisLabel(1), percentAxisLabel(2)}, type_,
                  slotDates);

    // Cleared before the early return, so an empty series leaves no old lines; point(0, type)
    // needs at least one day.
    lines_.clear();
    if (series_.empty())
        return;
    for (auto type : {DynamicConsistencyType::hands, DynamicConsistencyType::feet}) {
        if (filter_ && *filter_ != type)
            continue;
        Line line{type, {}, {}};
        line.stroke.startNewSubPath(ActivityChartLayout::slotsInset, point(0, type).y);
        for (int i = 0; i < layout_.slotCount(); ++i) {
            const auto at = point(i, type);
            line.stroke.lineTo(at);
            // addEllipse takes the top left corner: a centre of (50, 80) gives a 7 by 7 box at
            // (46.5, 76.5).
            line.dots.addEllipse(at.x - dotRadius, at.y - dotRadius, 2.0f * dotRadius, 2.0f * dotRadius);
        }
        line.stroke.lineTo(layout_.width() - 24.0f, point(layout_.slotCount() - 1, type).y);
        lines_.push_back(std::move(line));
    }
}

void ActivityDynamicConsistencyPainter::paint(juce::Graphics& g)
{
    layout_.paintAxis(g);
    for (const auto& line : lines_) {
        // Feet are stored after hands, so they are drawn on top where the two meet.
        g.setColour(juce::Colour(activityDynamicConsistencyColour(line.type)));
        g.strokePath(line.stroke, juce::PathStrokeType(lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.fillPath(line.dots);
    }
    layout_.paintSlotLabels(g);
}

}  // namespace kelvanto
