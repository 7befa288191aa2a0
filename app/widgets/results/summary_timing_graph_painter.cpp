/*
 * Turns a list of timing counts into bars with a count above and a name below, sized for the box
 * given at paint time. Labels are built and measured once when the items are set, while the bar
 * geometry is worked out anew on each paint from the size, the items and the animation progress.
 * The items and labels are parallel lists, so they must be replaced together.
 */
#include "widgets/results/summary_timing_graph_painter.h"

#include "utils/styles/text_theme.h"
#include "widgets/results/summary_timing_accuracy_type_extension.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {
namespace {

constexpr float labelGap = 8.0f;  // between the count and the track
constexpr float nameBottomSpace = 32.0f;
constexpr float trackSpacing = 16.0f;  // around the track besides the two labels
constexpr float barStep = 1.5f;  // the bars move right and narrow by this per bar
constexpr float layoutWidth = 1.0e6f;  // labels are laid out without a width limit

// Rounds up so that a label's box is never smaller than the text measured for it.
juce::Point<float> roundedUpSize(const StyledText& text)
{
    return {std::ceil(text.width()), std::ceil(text.height())};
}

}  // namespace

TextStyle SummaryTimingGraphPainter::countStyle()
{
    return text_themes::textTheme.bodyText2.withWeightStep(1);
}

TextStyle SummaryTimingGraphPainter::nameStyle()
{
    const auto& body = text_themes::textTheme.bodyText2;
    return body.withSize(body.size - 1.0f);
}

SummaryTimingGraphPainter::SummaryTimingGraphPainter(std::vector<SummaryTimingAccuracyItem> items, double progress)
    : progress_(progress)
{
    setItems(std::move(items));
}

void SummaryTimingGraphPainter::setItems(std::vector<SummaryTimingAccuracyItem> items)
{
    items_ = std::move(items);
    labels_.clear();
    for (const auto& item : items_) {
        Labels labels{StyledText(juce::String(item.count), countStyle()),
                      StyledText(SummaryTimingAccuracyTypeExtension::name(item.type), nameStyle())};
        labels.count.layout(layoutWidth, false);
        labels.name.layout(layoutWidth, false);
        labels_.push_back(std::move(labels));
    }
}

std::vector<SummaryTimingGraphPainter::BarGeometry> SummaryTimingGraphPainter::geometry(juce::Point<float> size) const
{
    std::vector<BarGeometry> bars;
    const auto n = static_cast<float>(items_.size());
    // Leaves before the divisions by the number of bars below.
    if (items_.empty())
        return bars;
    const bool fiveBars = items_.size() == 5;
    const float margin = fiveBars ? 24.0f : 16.0f;
    const float usable = size.x - 2.0f * margin;
    int largest = 0;
    for (const auto& item : items_)
        largest = std::max(largest, item.count);

    for (size_t index = 0; index < items_.size(); ++index) {
        const auto i = static_cast<float>(index);
        const float centre = (i + 0.5f) / n * usable;
        // Keeps each label over its track. With six bars in a width of 332, the usable width is
        // 300: the first label centres on 25 + 11 = 36, and its track runs from 16 to 57, centred
        // on 36.5.
        const float shift = barStep * i - n + 1.0f + margin;
        const auto count = roundedUpSize(labels_[index].count);
        const auto name = roundedUpSize(labels_[index].name);

        BarGeometry bar;
        bar.countLabel = {centre - count.x / 2.0f + shift, 0.0f, count.x, count.y};
        bar.nameLabel = {centre - name.x / 2.0f + shift, size.y - name.y - nameBottomSpace, name.x, name.y};

        // trackSpacing is twice labelGap, which leaves 8 between the count and the track and 8
        // between the track and the name.
        const float trackHeight = size.y - count.y - name.y - trackSpacing - nameBottomSpace;
        const float top = count.y + labelGap;
        const float baseLeft = i / n * usable + barStep * i + margin;
        // Six bars in a usable 300 are 50 - 9 = 41 wide; five are 0.75 * 60 - 7.5 = 37.5 wide.
        const float width = (fiveBars ? restingShare * usable / n : usable / n) - barStep * n;
        const float left = fiveBars ? baseLeft + width / n : baseLeft;
        bar.track = {left, top, width, trackHeight};
        const int value = items_[index].count;
        // Testing for zero first also avoids dividing by a largest count of 0 when all counts are
        // zero. A count of 5 against a largest of 10 in a track of 120 fills 120 * 0.75 * 0.5 = 45
        // at progress 1.
        bar.fillHeight = value == 0 ? 0.0f
                                    : trackHeight * restingShare * static_cast<float>(value) / static_cast<float>(largest) *
                static_cast<float>(progress_);
        bars.push_back(bar);
    }
    return bars;
}

void SummaryTimingGraphPainter::paint(juce::Graphics& g, juce::Point<float> size) const
{
    const auto bars = geometry(size);
    for (size_t index = 0; index < bars.size(); ++index) {
        const auto& bar = bars[index];
        labels_[index].count.draw(g, bar.countLabel.getTopLeft());
        labels_[index].name.draw(g, bar.nameLabel.getTopLeft());

        juce::Path track;
        track.addRoundedRectangle(bar.track, cornerRadius);
        g.setColour(trackColour);
        g.fillPath(track);
        if (bar.fillHeight <= 0.0f || bar.track.isEmpty())
            continue;
        // The clip cuts off a fill that overshoots the track and follows its rounded corners. The
        // saved state ends with each pass, so the next bar's labels and track are not clipped by
        // this one.
        juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(track);
        juce::Path fill;
        fill.addRoundedRectangle(bar.track.getX(), bar.track.getBottom() - bar.fillHeight, bar.track.getWidth(), bar.fillHeight,
                                 cornerRadius);
        g.setColour(SummaryTimingAccuracyTypeExtension::color(items_[index].type));
        g.fillPath(fill);
    }
}

}  // namespace kelvanto
