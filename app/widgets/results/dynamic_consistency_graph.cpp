/*
 * Paints a round gauge in layers: a white disc, its inner shadow, a smaller disc with a drop
 * shadow, and the two rings on top. The inner shadow is rendered to an image in resized and only
 * stretched into place by paint, so animation ticks do not compute it again. The constructor posts
 * the delayed sweep, whose progress paint passes to the ring painter.
 */
#include "widgets/results/dynamic_consistency_graph.h"

#include "widgets/inner_shadow.h"
#include "widgets/results/summary_dynamic_consistency_painter.h"

namespace kelvanto {
namespace {

constexpr float pressedInBlur = 15.0f;
const juce::Colour pressedInColour{0x20000000};
const juce::Point<float> pressedInOffset{0.0f, 3.0f};

}  // namespace

DynamicConsistencyGraph::DynamicConsistencyGraph(SummaryDynamicConsistency dynamicConsistency, runtime::Scheduler& scheduler)
    : dynamicConsistency_(dynamicConsistency),
      animation_(scheduler, sweepDuration),
      innerDiscShadow_({BoxShadow{juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x10)), {3.0f, 3.0f}, 10}})
{
    setInterceptsMouseClicks(false, false);
    animationListening_ = animation_.addListener([this] { repaint(); });
    pendingStart_ =
        scheduler.postAfter(sweepDelay, [this] { animation_.animateTo(1.0, sweepDuration, runtime::Curves::easeOut); });
}

DynamicConsistencyGraph::~DynamicConsistencyGraph()
{
    // The posted start captures this, so it must not run once the gauge is gone.
    pendingStart_.cancel();
}

void DynamicConsistencyGraph::setDynamicConsistency(SummaryDynamicConsistency dynamicConsistency)
{
    // The animation is left alone: data arriving during the sweep is drawn at the progress reached
    // so far.
    dynamicConsistency_ = dynamicConsistency;
    repaint();
}

void DynamicConsistencyGraph::resized()
{
    // The pressed-in look is computed at twice the points, where the shadow of a disc is made.
    const float scale = InnerShadow::shadowScale;
    // A view 191 wide leaves 191 - 2 * 12 = 167 for the disc.
    const auto bounds = getLocalBounds().reduced(overflow);
    if (bounds.isEmpty())
        return;
    juce::Image disc(juce::Image::ARGB, static_cast<int>(bounds.getWidth() * scale), static_cast<int>(bounds.getHeight() * scale),
                     true);
    {
        // The inner block ends the Graphics before the image is read below.
        juce::Graphics g(disc);
        g.setColour(juce::Colours::white);
        g.fillEllipse(disc.getBounds().toFloat());
    }
    // Blur and offset grow by the same factor as the image, so they come back to their sizes in
    // points when paint stretches it to the disc's area.
    pressedIn_ = InnerShadow::renderShadow(disc, pressedInBlur * scale, pressedInColour, pressedInOffset * scale);
}

void DynamicConsistencyGraph::paint(juce::Graphics& g)
{
    g.addTransform(juce::AffineTransform::translation(static_cast<float>(overflow), static_cast<float>(overflow)));
    // Starts at 0, 0 because the origin has already moved in by the overflow; the ring painter
    // relies on that origin.
    const auto area = getLocalBounds().reduced(overflow).withZeroOrigin().toFloat();
    g.setColour(juce::Colours::white);
    g.fillEllipse(area);
    if (pressedIn_.isValid())
        g.drawImage(pressedIn_, area, juce::RectanglePlacement::stretchToFit);

    const auto inner = area.reduced(innerDiscInset);
    juce::Path innerDisc;
    innerDisc.addEllipse(inner);
    innerDiscShadow_.paint(g, innerDisc);
    g.setColour(innerDiscColour);
    g.fillPath(innerDisc);

    SummaryDynamicConsistencyPainter(dynamicConsistency_.hands, dynamicConsistency_.feet, animation_.value())
        .paint(g, {area.getWidth(), area.getHeight()});
}

}  // namespace kelvanto
