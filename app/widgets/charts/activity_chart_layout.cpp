/*
 * Works out the chart's fixed geometry in build() and replays it in the paint methods, so painting
 * measures no text. build() has to run before the first paint and again whenever the width,
 * labels, type or dates change. The axis comes first, as its label height sets the plot range that
 * the slot bars span. paintBarFill() stands apart: it uses none of the stored layout, only the bar
 * and values passed to it.
 */
#include "widgets/charts/activity_chart_layout.h"

#include "services/platform/date_text.h"
#include "utils/styles/text_theme.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {
namespace {

const TextStyle& axisStyle()
{
    // Made on the first call and then kept, so a later change to the text theme would not show
    // here.
    static const TextStyle style =
        text_themes::textTheme.caption.withSize(text_themes::textTheme.caption.size - 2.0f).withWeightStep(-1);
    return style;
}

const TextStyle& slotLabelStyle()
{
    static const TextStyle style = text_themes::textTheme.bodyText2.withWeightStep(1);
    return style;
}

// A line of text laid out once, with its top left corner at `topLeft`.
juce::GlyphArrangement lineAt(const juce::String& text, const juce::Font& font, juce::Point<float> topLeft)
{
    juce::GlyphArrangement glyphs;
    // The glyphs are placed by their baseline, so the ascent is added to get from the top edge to
    // it.
    glyphs.addLineOfText(font, text, topLeft.x, topLeft.y + font.getAscent());
    return glyphs;
}

}  // namespace

juce::Font ActivityChartLayout::axisFont()
{
    return axisStyle().font();
}
juce::Font ActivityChartLayout::slotLabelFont()
{
    return slotLabelStyle().font();
}

juce::Font ActivityChartLayout::slotLabelFontFor(const std::vector<juce::String>& labels, float pitch)
{
    // Neighbouring labels keep a little space between them: with twelve months on a narrow card
    // the labels get smaller rather than run together.
    constexpr float labelSpace = 3.0f;
    constexpr float smallestSize = 8.0f;
    const auto widest = std::max_element(labels.begin(), labels.end(), [](const juce::String& a, const juce::String& b) {
        return slotLabelFont().getStringWidthFloat(a) < slotLabelFont().getStringWidthFloat(b);
    });
    // Without labels there is no widest one to read; build() gets here when a chart has no slots.
    if (widest == labels.end())
        return slotLabelFont();
    // One font serves the whole row, fitted to its widest label, so all labels share a size. At a
    // pitch of 27 that label is given 24, with 8 as the smallest size.
    return slotLabelStyle().fittedTo(*widest, pitch - labelSpace, smallestSize).font();
}

juce::String activitySlotLabel(ActivityType type, platform::Instant slotDate)
{
    using platform::DateSkeleton;
    switch (type) {
    case ActivityType::week:
        return platform::formatDate(slotDate, DateSkeleton::shortWeekday);
    case ActivityType::month: {
        // Days 1, 7, 14, 21 and 28 get a label. The day is taken in local time, so the same
        // instant can fall on different days in different time zones.
        const int day = platform::localDateTime(slotDate).day;
        return day == 1 || day % 7 == 0 ? juce::String(platform::formatDate(slotDate, DateSkeleton::day)) : juce::String();
    }
    case ActivityType::year:
        return platform::formatDate(slotDate, DateSkeleton::shortMonth);
    case ActivityType::day:
        break;
    }
    return {};
}

void ActivityChartLayout::build(float width, const std::array<juce::String, 3>& axisLabels, ActivityType type,
                                const std::vector<platform::Instant>& slotDates)
{
    width_ = width;
    type_ = type;

    const juce::Font font = axisFont();
    const float labelHeight = std::ceil(axisStyle().lineHeightInPoints());
    // Must be set before the slots are built: plotTop() and plotBottom() are derived from it.
    topLabelHeight_ = labelHeight;
    // Both the path and the slot list are appended to below, so a rebuild has to empty them or the
    // old drawing would remain.
    grid_.clear();
    for (int i = 0; i < 3; ++i) {
        auto& label = axisLabels_[static_cast<size_t>(i)];
        label.text = axisLabels[static_cast<size_t>(i)];
        // Spreads the labels so that the first touches the band's top and the last its bottom.
        // With a height of 14 the tops are 0, 73 and 146 and the centres 7, 80 and 153; the outer
        // centres are the plot's top and bottom.
        const float top = static_cast<float>(i) * plotBandHeight / 2.0f - static_cast<float>(i) * labelHeight / 2.0f;
        const float labelWidth = std::ceil(font.getStringWidthFloat(label.text));
        label.bounds = {8.0f, top, labelWidth, labelHeight};
        // The font's own height can differ from the line height, so the glyphs are centred within
        // the label's box.
        label.glyphs = lineAt(label.text, font, {8.0f, top + (labelHeight - font.getHeight()) / 2.0f});

        // Dashes 5 long every 10 from just right of the label, as many as fit before the right inset.
        const float x0 = labelWidth + 16.0f;
        const float centre = top + labelHeight / 2.0f;
        // Rounded down: at width 320 with a label 24 wide, x0 is 40 and 264 / 10 gives 26 dashes,
        // the last ending at 295. On a very narrow chart the count is zero or negative and the
        // loop draws none.
        const int dashes = static_cast<int>((width - 16.0f - x0) / gridPeriod);
        for (int k = 0; k < dashes; ++k)
            grid_.addRectangle(x0 + gridPeriod * static_cast<float>(k), centre - 0.5f, gridDash, 1.0f);
    }

    slots_.clear();
    const int count = static_cast<int>(slotDates.size());
    const float gap = type == ActivityType::week ? 8.0f : 2.0f;
    // Each slot's share of the width between the insets: 352 wide with 7 slots gives a pitch of
    // 40, and in the week view a bar of 32. No slots means a pitch of 0 instead of a division by
    // zero.
    const float pitch = count > 0 ? (width - 2.0f * slotsInset) / static_cast<float>(count) : 0.0f;
    std::vector<juce::String> labels;
    for (const auto date : slotDates)
        labels.push_back(activitySlotLabel(type, date));
    // Chosen once all labels are known, since the widest decides the size.
    const juce::Font labelFont = slotLabelFontFor(labels, pitch);
    for (int i = 0; i < count; ++i) {
        Slot slot;
        // The bar starts at the left of its pitch with the gap after it, and its width stops at 0
        // when the pitch is smaller than the gap.
        slot.bar = {slotsInset + static_cast<float>(i) * pitch, plotTop(), std::max(0.0f, pitch - gap), plotBottom() - plotTop()};
        slot.label = labels[static_cast<size_t>(i)];
        slot.darker = type == ActivityType::month && platform::localDateTime(slotDates[static_cast<size_t>(i)]).weekday() == 0;
        const float labelWidth = labelFont.getStringWidthFloat(slot.label);
        // Centred on the bar, not on the pitch, which would sit half a gap further right.
        slot.glyphs = lineAt(slot.label, labelFont, {slot.bar.getCentreX() - labelWidth / 2.0f, plotBandHeight});
        slots_.push_back(std::move(slot));
    }
}

void ActivityChartLayout::paintAxis(juce::Graphics& g) const
{
    g.setColour(gridColour);
    g.fillPath(grid_);
    g.setColour(axisStyle().resolvedColour());
    for (const auto& label : axisLabels_)
        label.glyphs.draw(g);
}

void ActivityChartLayout::paintSlotLabels(juce::Graphics& g) const
{
    g.setColour(slotLabelStyle().resolvedColour());
    for (const auto& slot : slots_)
        slot.glyphs.draw(g);
}

void ActivityChartLayout::paintBackgroundBars(juce::Graphics& g) const
{
    // These cover the full bars, so they are painted before any fill.
    for (const auto& slot : slots_) {
        g.setColour(slot.darker ? sundayBarBackground : barBackground);
        g.fillRoundedRectangle(slot.bar, barRadius());
    }
}

void ActivityChartLayout::paintBarFill(juce::Graphics& g, juce::Rectangle<float> bar, float radius, double value,
                                       double animation, juce::Colour colour, juce::Colour splitColour, double splitShare)
{
    if (value <= 0.0)
        return;
    // Half a bar of 146 at an animation of 1.1 is 80.3 high. An animation at or below 0 leaves
    // nothing to draw.
    const float fillHeight = static_cast<float>(value * animation) * bar.getHeight();
    if (fillHeight <= 0.0f)
        return;
    const juce::Rectangle<float> fill(bar.getX(), bar.getBottom() - fillHeight, bar.getWidth(), fillHeight);
    juce::Path barShape, fillShape;
    barShape.addRoundedRectangle(bar, radius);
    // A radius over half the height would not fit a low fill: at 4 high, a radius of 5 becomes 2.
    fillShape.addRoundedRectangle(fill, std::min(radius, fillHeight / 2.0f));

    juce::Graphics::ScopedSaveState keep(g);
    // A full bar at 1.1 reaches a tenth of its height above the top; this clip cuts that off and
    // keeps the rounded corners.
    g.reduceClipRegion(barShape);
    g.setColour(colour);
    g.fillPath(fillShape);
    if (splitShare > 0.0) {
        // A hard change of colour: the lowest share of the fill in the split colour.
        const float splitHeight = fillHeight * static_cast<float>(std::min(1.0, splitShare));
        // Narrows the bar's clip further and paints the same shape again, so the bottom corners
        // match. A share of 0.25 in a fill of 80 recolours the lowest 20, with the edge rounded to
        // whole units.
        g.reduceClipRegion(
            juce::Rectangle<float>(bar.getX(), bar.getBottom() - splitHeight, bar.getWidth(), splitHeight).toNearestInt());
        g.setColour(splitColour);
        g.fillPath(fillShape);
    }
}

}  // namespace kelvanto
