/*
 * Lays out one slot per item in rebuild() and fills the slots' bars in paint(), which uses the
 * slot number as the index into series_. Data and layout must therefore be replaced together, as
 * setData() does before it repaints.
 */
#include "widgets/charts/activity_timing_accuracy_painter.h"

#include "models/classes/activity_chart_texts.h"

namespace kelvanto {

void ActivityTimingAccuracyPainter::setData(std::vector<TimingAccuracyItem> series, ActivityType type)
{
    series_ = std::move(series);
    type_ = type;
    rebuild();
    repaint();
}

void ActivityTimingAccuracyPainter::resized()
{
    rebuild();
}

void ActivityTimingAccuracyPainter::rebuild()
{
    std::vector<platform::Instant> slotDates;
    for (const auto& item : series_)
        slotDates.push_back(item.date);
    layout_.build(static_cast<float>(getWidth()), {percentAxisLabel(0), percentAxisLabel(1), percentAxisLabel(2)}, type_,
                  slotDates);
}

void ActivityTimingAccuracyPainter::paint(juce::Graphics& g)
{
    layout_.paintAxis(g);
    layout_.paintBackgroundBars(g);
    // The accuracy goes in unscaled as the share of the bar to fill, so 0.8 means 80 %.
    for (int i = 0; i < layout_.slotCount(); ++i)
        ActivityChartLayout::paintBarFill(g, layout_.slotBar(i), layout_.barRadius(), series_[static_cast<size_t>(i)].accuracy,
                                          animation_, barColour);
    layout_.paintSlotLabels(g);
}

}  // namespace kelvanto
