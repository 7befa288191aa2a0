/*
 * Shows one value as a label with a coloured dot, a percentage and a verdict, stacked from the top
 * left. setItem builds and lays out the three texts, and preferredSize and paint both work from
 * those measured results, so it has to run before either; the constructor sees to that. A new item
 * can change the preferred size, which the owner has to ask for again.
 */
#include "widgets/results/dynamic_consistency_item.h"

#include "models/highway/note_highway_summary.h"
#include "utils/styles/text_theme.h"
#include "widgets/results/summary_card.h"

#include <cmath>

namespace kelvanto {
namespace {

// Far wider than these short texts, so the widths measured after layout are the texts' own.
constexpr float unlimitedWidth = 1.0e6f;

}  // namespace

DynamicConsistencyItem::DynamicConsistencyItem(SummaryDynamicConsistencyItem item)
{
    setInterceptsMouseClicks(false, false);
    setItem(item);
}

juce::Colour DynamicConsistencyItem::verdictColour() const
{
    // The same test as in setItem; changing the limit in one place only would make this colour
    // disagree with the verdict drawn.
    return scorePercentage(item_.value) >= 60 ? SummaryCard::goodScore : SummaryCard::weakScore;
}

void DynamicConsistencyItem::setItem(SummaryDynamicConsistencyItem item)
{
    item_ = item;
    const auto& theme = text_themes::textTheme;
    label_ = StyledText(juce::String(std::string(activityDynamicConsistencyLabel(item.type))), theme.bodyText2);
    value_ = StyledText(scorePercentageText(item.value), theme.headline4);
    const bool consistent = scorePercentage(item.value) >= 60;
    const auto verdictStyle = theme.subtitle2.withSize(theme.subtitle2.size - 1.0f)
                                  .withWeightStep(-1)
                                  .withColour(consistent ? SummaryCard::goodScore : SummaryCard::weakScore);
    verdict_ = StyledText(consistent ? "Consistent" : "Inconsistent", verdictStyle);
    for (auto* text : {&label_, &value_, &verdict_})
        text->layout(unlimitedWidth, false);
    repaint();
}

juce::Point<int> DynamicConsistencyItem::preferredSize() const
{
    // The widest line decides: a label 40 wide takes 10 + 8 + 40 = 58 with its dot, so a verdict
    // 70 wide gives 70. Rounding up keeps a fraction of a point from being cut off.
    const float width = std::max({dotSize + dotGap + label_.width(), value_.width(), verdict_.width()});
    const float height = label_.height() + valueGap + value_.height() + verdict_.height();
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void DynamicConsistencyItem::paint(juce::Graphics& g)
{
    const float labelHeight = label_.height();
    g.setColour(juce::Colour(activityDynamicConsistencyColour(item_.type)));
    g.fillRoundedRectangle({0.0f, (labelHeight - dotSize) / 2.0f, dotSize, dotSize}, dotSize / 2.0f);
    label_.draw(g, {dotSize + dotGap, 0.0f});
    // These steps down must add up to the height in preferredSize.
    float y = labelHeight + valueGap;
    value_.draw(g, {0.0f, y});
    y += value_.height();
    verdict_.draw(g, {0.0f, y});
}

}  // namespace kelvanto
