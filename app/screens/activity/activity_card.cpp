/*
 * Draws what the activity cards have in common: the rounded background, the title row with its
 * figure, the heading with an explanation, and the legend entries. Measuring and painting are
 * separate steps built on the same paddings and line heights, so a change to one needs the same
 * change in the other. layoutExplainedHeading must have laid out an explanation before
 * paintExplainedHeading draws it.
 */
#include "screens/activity/activity_card.h"

#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

const TextStyle& legendLabelStyle()
{
    return text_themes::textTheme.bodyText2;
}
const TextStyle& legendTotalStyle()
{
    return text_themes::textTheme.subtitle1;
}
constexpr float dotGap = 8.0f;
constexpr float totalGap = 2.0f;

}  // namespace

void ActivityCard::paint(juce::Graphics& g)
{
    g.setColour(background);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerRadius);
}

const TextStyle& ActivityCard::titleStyle()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const TextStyle style = text_themes::textTheme.subtitle1.withColour(titleColour);
    return style;
}

float ActivityCard::layoutExplainedHeading(StyledText& explanation, int width)
{
    explanation.layout(static_cast<float>(width) - 2.0f * padding);
    // With a title row of 20 and an explanation of 40, the chart begins at 24 + 20 + 24 + 40 + 24
    // = 132.
    return std::ceil(padding + titleRowHeight() + padding + explanation.height() + padding);
}

void ActivityCard::paintExplainedHeading(juce::Graphics& g, const juce::String& title, const juce::String& figure, bool good,
                                         const StyledText& explanation) const
{
    paintTitleRow(g, {padding, padding, static_cast<float>(getWidth()) - 2.0f * padding, titleRowHeight()}, title, figure,
                  text_themes::textTheme.subtitle2.withColour(good ? goodFigure : weakFigure));
    // This offset repeats the first three terms of the sum in layoutExplainedHeading; if they
    // differ, the text no longer ends 24 above the chart.
    explanation.draw(g, {padding, padding + titleRowHeight() + padding});
}

float ActivityCard::titleRowHeight()
{
    return std::ceil(titleStyle().lineHeightInPoints());
}

void ActivityCard::paintTitleRow(juce::Graphics& g, juce::Rectangle<float> row, const juce::String& title,
                                 const juce::String& figure, const TextStyle& figureStyle)
{
    drawStyledLine(g, figure, figureStyle, row, juce::Justification::centredRight);
    // The figure's measured width is taken from the title's space, so a long title cannot run
    // under it: in a row of 300, a figure of 60 leaves the title 300 - 68 = 232.
    const float figureWidth = figureStyle.font().getStringWidthFloat(figure);
    drawStyledLine(g, title, titleStyle(), row.withTrimmedRight(figureWidth + 8.0f), juce::Justification::centredLeft);
}

ActivityLegendEntry::ActivityLegendEntry(juce::String label, juce::Colour colour, std::function<void()> onTap)
    : Pressable(std::move(onTap)),
      label_(std::move(label)),
      colour_(colour)
{
}

void ActivityLegendEntry::setState(bool dimmed, std::optional<juce::String> total)
{
    // An unchanged state costs no repaint. A total that appears or goes changes contentHeight, but
    // only a repaint is requested here; resizing is left to the caller.
    if (dimmed == dimmed_ && total == total_)
        return;
    dimmed_ = dimmed;
    total_ = std::move(total);
    repaint();
}

float ActivityLegendEntry::contentHeight() const
{
    const float label = legendLabelStyle().lineHeightInPoints();
    // For line heights of 20 and 24 this gives 20 + 2 + 24 = 46 with a total and 20 without.
    return std::ceil(total_ ? label + totalGap + legendTotalStyle().lineHeightInPoints() : label);
}

float ActivityLegendEntry::contentWidth() const
{
    float text = legendLabelStyle().font().getStringWidthFloat(label_);
    // Label and total share a left edge, so the wider one decides.
    if (total_)
        text = std::max(text, legendTotalStyle().font().getStringWidthFloat(*total_));
    return std::ceil(dotSize + dotGap + text);
}

void ActivityLegendEntry::paint(juce::Graphics& g)
{
    // Centres the content in the component, rounded down so that it starts on whole coordinates.
    const float left = std::floor((static_cast<float>(getWidth()) - contentWidth()) / 2.0f);
    const float top = std::floor((static_cast<float>(getHeight()) - contentHeight()) / 2.0f);
    const float labelHeight = legendLabelStyle().lineHeightInPoints();
    g.setColour(dimmed_ ? unselectedDot : colour_);
    // A corner radius of half the size makes the square a circle. It is centred on the label's
    // line, not on the whole entry, so a total below does not move it away from the label.
    g.fillRoundedRectangle(left, top + (labelHeight - dotSize) / 2.0f, dotSize, dotSize, dotSize / 2.0f);
    const float textLeft = left + dotSize + dotGap;
    const float textWidth = static_cast<float>(getWidth()) - textLeft;
    drawStyledLine(g, label_, legendLabelStyle(), {textLeft, top, textWidth, labelHeight}, juce::Justification::centredLeft);
    if (total_)
        drawStyledLine(g, *total_, legendTotalStyle(),
                       {textLeft, top + labelHeight + totalGap, textWidth, legendTotalStyle().lineHeightInPoints()},
                       juce::Justification::centredLeft);
}

}  // namespace kelvanto
