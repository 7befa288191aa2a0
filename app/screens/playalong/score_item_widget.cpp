/*
 * Draws one counter and runs the motion of its number. setCount stores the value and schedules a
 * start of the hop clock, whose ticks repaint the widget; paint asks countOffset for the number's
 * position at the current clock value. The clock runs for every accuracy, but countOffset varies
 * only for perfect.
 */
#include "screens/playalong/score_item_widget.h"

#include "runtime/Curves.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

TextStyle labelStyle(TimingAccuracy accuracy)
{
    const auto& caption = text_themes::textTheme.caption;
    return caption.withSize(caption.size + 2.0f).withWeightStep(1).withColour(juce::Colour(timingAccuracyColor(accuracy)));
}

// The label's style in a cell `width` wide: every counter's label at one size, the size at which
// the longest name fits.
TextStyle fittedLabelStyle(TimingAccuracy accuracy, float width)
{
    constexpr float smallestSize = 8.0f;
    const auto style = labelStyle(accuracy);
    juce::String longest;
    float longestWidth = 0.0f;
    for (const auto kind : {TimingAccuracy::perfect, TimingAccuracy::early, TimingAccuracy::late, TimingAccuracy::missed,
                            TimingAccuracy::misplayed}) {
        // Names are measured in capitals because that is how paint draws them.
        const auto name = juce::String(timingAccuracyName(kind)).toUpperCase();
        if (const float nameWidth = style.font().getStringWidthFloat(name); nameWidth > longestWidth) {
            longest = name;
            longestWidth = nameWidth;
        }
    }
    return style.fittedTo(longest, width, smallestSize);
}

TextStyle countStyle(TimingAccuracy accuracy)
{
    return text_themes::textTheme.headline5.withWeightStep(1).withColour(juce::Colour(timingAccuracyColor(accuracy)));
}

}  // namespace

ScoreItemWidget::ScoreItemWidget(TimingAccuracy accuracy, runtime::Scheduler& scheduler)
    : accuracy_(accuracy),
      scheduler_(scheduler),
      hop_(scheduler, hopLength, 1.0)
{
    setInterceptsMouseClicks(false, false);
    hopListener_ = hop_.addListener([this] { repaint(); });
}

ScoreItemWidget::~ScoreItemWidget()
{
    pendingHop_.cancel();
}

void ScoreItemWidget::setCount(int count)
{
    if (count == count_)
        return;
    count_ = count;
    repaint();
    // Cancelling first means several changes before the next frame lead to one hop. The
    // SafePointer covers a widget deleted before the work runs.
    pendingHop_.cancel();
    juce::Component::SafePointer<ScoreItemWidget> self(this);
    pendingHop_ = scheduler_.postAfterNextFrame([self] {
        if (self != nullptr)
            self->hop_.forward(0.0);
    });
}

float ScoreItemWidget::countOffset(TimingAccuracy accuracy, double v)
{
    if (accuracy != TimingAccuracy::perfect)
        return restingOffset;
    // q goes 0, 1, 0, -1, 0 as v passes 0, 0.25, 0.5, 0.75, 1. At 0.25 the curve gives 1 and the
    // offset is 7.5; at 0.75 it gives 0, the highest point. The factor changes where q crosses
    // zero.
    const double q = std::sin(juce::MathConstants<double>::pi * (1.0 - 2.0 * v));
    return static_cast<float>(runtime::Curves::easeInQuad.transform((q + 1.0) / 2.0) * (q > 0.0 ? 7.5 : 2.5));
}

float ScoreItemWidget::preferredHeight()
{
    // Any accuracy would do here, as labelStyle varies only the colour.
    return labelStyle(TimingAccuracy::perfect).lineHeightInPoints() + labelGap + countBoxHeight;
}

void ScoreItemWidget::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto label = fittedLabelStyle(accuracy_, bounds.getWidth());
    // The height comes from the unfitted label, so a label shrunk to fit a narrow cell leaves the
    // count where it was.
    const float labelHeight = labelStyle(accuracy_).lineHeightInPoints();
    drawStyledLine(g, juce::String(timingAccuracyName(accuracy_)).toUpperCase(), label, bounds.withHeight(labelHeight),
                   juce::Justification::centredTop);
    const auto count = countStyle(accuracy_);
    const float top = labelHeight + labelGap + currentCountOffset();
    // Tabular figures: every digit takes the widest digit's cell, so a changing count never shifts
    // the others.
    const juce::String text(count_);
    const juce::Font font = count.font();
    float cell = 0.0f;
    for (char digit = '0'; digit <= '9'; ++digit)
        cell = std::max(cell, font.getStringWidthFloat(juce::String::charToString(digit)));
    // With a 12 unit digit cell, 105 takes 36 units and starts 18 left of the centre.
    const float width = cell * static_cast<float>(text.length());
    float x = bounds.getCentreX() - width / 2.0f;
    for (auto character : text) {
        drawStyledLine(g, juce::String::charToString(character), count, {x, top, cell, count.lineHeightInPoints()},
                       juce::Justification::centredTop);
        x += cell;
    }
}

}  // namespace kelvanto
