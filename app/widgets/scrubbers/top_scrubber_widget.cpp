/*
 * Draws a horizontal bar that fills with a value and carries round, ticked checkpoints. The
 * painter derives the fill, the checkpoint list and the colours from its value and level on each
 * paint. The widget owns one painter, swaps it for a new one when the value is set, and moves the
 * origin so that the painter can work from zero. The value is stored as given: the fill's width is
 * clamped, while the thresholds compare the raw number.
 */
#include "widgets/scrubbers/top_scrubber_widget.h"

#include "widgets/scrubbers/rounded_corners.h"
#include "widgets/scrubbers/vertical_gradient.h"
#include "utils/styles/theme.h"

#include <algorithm>

namespace kelvanto {
namespace {

// Each palette runs from the top edge to the bottom edge, in the order verticalGradient5 takes it.
constexpr uint32_t greyColours[5] = {0xFFDADADA, 0xFFD8D8D8, 0xFFE9E9E9, 0xFFEEEEEE, 0xFFEAEAEA};
constexpr uint32_t redColours[5] = {0xFFAD0021, 0xFFB00022, 0xFFB80024, 0xFFBD0025, 0xFFC50026};
constexpr uint32_t greenColours[5] = {0xFF287100, 0xFF287100, 0xFF2B7A00, 0xFF2B7C00, 0xFF2D8100};
constexpr uint32_t goldColours[5] = {0xFFAC9100, 0xFFC1A300, 0xFFCCAC00, 0xFFCFAF00, 0xFFC5A600};

const juce::Colour reachedRed{Theme::accentRed};
const juce::Colour reachedGreen{0xFF00A21F};
const juce::Colour reachedGold{0xFFDBB900};

// The track's band within the bar's height.
constexpr float trackTop = 5.0f;
// Together with the top at 5 this makes a band 8 high around y = 9, the middle of a bar 18 high.
// Another bar height needs both numbers changed.
constexpr float trackBottom = 13.0f;

}  // namespace

GradeBarFill TopScrubberPainter::fill() const
{
    // Tested before the level, so a full bar is gold at the challenging level too, while 0.8 there
    // stays red.
    if (value_ >= 1.0)
        return GradeBarFill::gold;
    if (value_ >= 0.75 && level_ != ChapterLevel::challenging)
        return GradeBarFill::green;
    return GradeBarFill::red;
}

juce::Colour TopScrubberPainter::reachedColour() const
{
    switch (fill()) {
    case GradeBarFill::gold:
        return reachedGold;
    case GradeBarFill::green:
        return reachedGreen;
    case GradeBarFill::red:
        break;
    }
    // The red fill also covers values below 0.25, which get the unreached grey: 0.3 gives red, 0.2
    // grey.
    return value_ >= 0.25 ? reachedRed : unreachedCentre;
}

std::vector<double> TopScrubberPainter::checkpoints() const
{
    if (level_ == ChapterLevel::challenging)
        return {1.0};
    return {0.25, 0.5, 0.75, 1.0};
}

void TopScrubberPainter::paint(juce::Graphics& g, float width, float height) const
{
    // Serves as corner radius, checkpoint radius and the checkpoints' centre height.
    const float r = height / 2.0f;
    const auto grey = verticalGradient5(greyColours, 0.0f, height);
    const auto fillGradient = verticalGradient5(fill() == GradeBarFill::gold        ? goldColours
                                                    : fill() == GradeBarFill::green ? greenColours
                                                                                    : redColours,
                                                0.0f, height);
    // Keeps the fill on the track: a value of 1.2 on a width of 200 would reach 240 and is cut to
    // 200.
    const float fillEnd = std::clamp(width * static_cast<float>(value_), 0.0f, width);

    const juce::Rectangle<float> track(0.0f, trackTop, width, trackBottom - trackTop);
    g.setGradientFill(grey);
    g.fillPath(roundedOnSides(track, r, true, true));
    if (fillEnd > 0.0f) {
        g.setGradientFill(fillGradient);
        // Only the left end is rounded; the moving end stays straight and lines up with the cut
        // through a checkpoint.
        g.fillPath(roundedOnSides(track.withWidth(fillEnd), r, true, false));
    }

    for (const double c : checkpoints()) {
        const float x = width * static_cast<float>(c);
        const auto circle = juce::Rectangle<float>(2.0f * r, 2.0f * r).withCentre({x, r});
        g.setGradientFill(grey);
        g.fillEllipse(circle);
        // The checkpoint fills from the left as the bar passes through it.
        if (fillEnd > circle.getX()) {
            // Limits the clip to this block, as the centre and tick below must be drawn whole. At
            // width 200, height 18 and value 0.5, the middle checkpoint spans 91 to 109 and is
            // filled up to 100, its left half.
            juce::Graphics::ScopedSaveState state(g);
            juce::Path passed;
            passed.addRectangle(circle.withRight(std::min(fillEnd, circle.getRight())));
            g.reduceClipRegion(passed);
            g.setGradientFill(fillGradient);
            g.fillEllipse(circle);
        }
        // The centre switches at once when the value reaches the checkpoint, unlike the ring
        // around it, which fills gradually.
        g.setColour(c <= value_ ? reachedColour() : unreachedCentre);
        g.fillEllipse(circle.reduced(2.0f));

        juce::Path tick;
        // These offsets are plain points that suit a radius of 9; they do not scale with the
        // height.
        const juce::Point<float> start(x - r + 5.1f, 8.9f);
        const auto corner = start + juce::Point<float>(2.8f, 2.7f);
        tick.startNewSubPath(start);
        tick.lineTo(corner);
        tick.lineTo(corner + juce::Point<float>(4.8f, -4.8f));
        g.setColour(juce::Colours::white);
        g.strokePath(tick, juce::PathStrokeType(1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

TopScrubberWidget::TopScrubberWidget(double value, ChapterLevel level)
    : painter_(value, level)
{
}

void TopScrubberWidget::setValue(double value, ChapterLevel level)
{
    const TopScrubberPainter next(value, level);
    // Must be compared before the assignment, which would make the two equal. The new painter is
    // stored even without a repaint, so a changed level shows at the next one.
    const bool repaintNeeded = next.shouldRepaint(painter_);
    painter_ = next;
    if (repaintNeeded)
        repaint();
}

juce::Rectangle<float> TopScrubberWidget::barArea() const
{
    return getLocalBounds()
        .toFloat()
        .withTrimmedLeft(sideMargin)
        .withTrimmedRight(sideMargin)
        .withTrimmedTop(topMargin)
        .withHeight(barHeight);
}

void TopScrubberWidget::paint(juce::Graphics& g)
{
    const auto area = barArea();
    // A widget no wider than its two side margins, 32 in all, has no room for a bar.
    if (area.getWidth() <= 0.0f)
        return;
    g.saveState();
    g.addTransform(juce::AffineTransform::translation(area.getX(), area.getY()));
    painter_.paint(g, area.getWidth(), area.getHeight());
    g.restoreState();
}

}  // namespace kelvanto
