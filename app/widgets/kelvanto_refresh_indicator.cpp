/*
 * Turns mouse drags and wheel movement over a list into scroll reports for the controller, and
 * draws the spinner that the controller's state calls for. The handlers send a start, then
 * overscroll or scroll deltas, then an end. Through controller_.onChange, control comes back to
 * update(), which reads the mode, arc, opacity and position and passes them to the spinner. Drags
 * and wheel gestures keep separate flags but report to the same controller.
 */
#include "widgets/kelvanto_refresh_indicator.h"

#include "runtime/Task.h"
#include "utils/styles/theme.h"

#include <cmath>

namespace kelvanto {
namespace {

// Vertical travel in points that a press must reach before it is reported as a scroll.
constexpr float dragSlop = 4.0f;
constexpr float arcRadius = 9.0f;

}  // namespace

RefreshSpinner::RefreshSpinner(runtime::Scheduler& scheduler)
    : scheduler_(scheduler),
      shadow_({{juce::Colours::black.withAlpha(0.2f), {0, 1}, 4}})
{
    // Presses on the spinner go through to the list beneath it.
    setInterceptsMouseClicks(false, false);
    setPaintingIsUnclipped(true);
    setTitle("Refresh");
}

RefreshSpinner::~RefreshSpinner()
{
    ticking_.cancel();
}

void RefreshSpinner::setValue(std::optional<double> share, juce::Colour colour)
{
    const auto wasSpinning = !share_.has_value();
    share_ = share;
    colour_ = colour;
    // Ticking starts only on the change from a determinate arc to spinning. Repeated calls while
    // it spins just update the colour, so the phase doesn't jump back to zero.
    if (!share && !wasSpinning) {
        ticking_ = scheduler_.onEveryFrame(
            [safe = juce::Component::SafePointer<RefreshSpinner>(this), start = scheduler_.now()](runtime::Milliseconds now) {
                if (safe == nullptr)
                    return;
                // One turn takes 1333 ms, so 2666 ms after the start the phase is 2.
                safe->phase_ = static_cast<double>((now - start).count()) / 1333.0;
                safe->repaint();
            });
    } else if (share) {
        ticking_.cancel();
    }
    repaint();
}

void RefreshSpinner::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    juce::Path disc;
    disc.addEllipse(bounds.reduced(2.0f));
    shadow_.paint(g, disc);
    g.setColour(juce::Colours::white);
    g.fillPath(disc);

    double start = 0.0, sweep = 0.0;
    if (share_) {
        sweep = *share_;
    } else {
        // Spinning: the arc turns and breathes between a tenth and three quarters of the circle.
        start = phase_;
        // At phase 0 the cosine is 1 and the sweep is 0.1; at phase 0.5 it is -1 and the sweep
        // reaches 0.1 + 0.65 = 0.75.
        sweep = 0.1 + 0.65 * (0.5 - 0.5 * std::cos(phase_ * juce::MathConstants<double>::twoPi));
    }
    if (sweep <= 0.0)
        return;
    juce::Path arc;
    const auto twoPi = juce::MathConstants<float>::twoPi;
    // JUCE measures these angles clockwise from the top, so a determinate arc begins at twelve
    // o'clock.
    arc.addCentredArc(bounds.getCentreX(), bounds.getCentreY(), arcRadius, arcRadius, 0.0f, static_cast<float>(start) * twoPi,
                      static_cast<float>(start + sweep) * twoPi, true);
    g.setColour(colour_);
    g.strokePath(arc, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

KelvantoRefreshIndicator::KelvantoRefreshIndicator(juce::Component& content, RefreshIndicatorController::OnRefresh onRefresh)
    : KelvantoRefreshIndicator(content, std::move(onRefresh), runtime::taskScheduler())
{
}

KelvantoRefreshIndicator::KelvantoRefreshIndicator(juce::Component& content, RefreshIndicatorController::OnRefresh onRefresh,
                                                   runtime::Scheduler& scheduler)
    : scheduler_(scheduler),
      controller_(std::move(onRefresh), scheduler),
      spinner_(scheduler)
{
    viewport_.setViewedComponent(&content, false);
    viewport_.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport_);
    // Added after the viewport so that it draws over the list, and hidden until update() sees a
    // mode other than none.
    addChildComponent(spinner_);
    viewport_.addMouseListener(this, true);
    controller_.onChange = [this] { update(); };
}

KelvantoRefreshIndicator::~KelvantoRefreshIndicator()
{
    wheelEnd_.cancel();
    viewport_.removeMouseListener(this);
}

void KelvantoRefreshIndicator::resized()
{
    viewport_.setBounds(getLocalBounds());
    update();
}

juce::Rectangle<float> KelvantoRefreshIndicator::spinnerBounds() const
{
    if (controller_.mode() == RefreshIndicatorMode::none)
        return {};
    // The reveal grows from the top edge; the spinner sits at its growing side.
    const auto boxHeight = displacement + RefreshSpinner::size;
    // The box is 40 + 40 = 80 points high. At position factor 0 the centre is at -20, just out of
    // sight; at 0.5 it is at 20, with the full-size spinner touching the top edge; at 1 it is at
    // 60.
    const auto reveal = static_cast<float>(controller_.positionFactor()) * boxHeight;
    const auto size = RefreshSpinner::size * static_cast<float>(controller_.scaleFactor());
    const auto centreY = reveal - RefreshSpinner::size / 2.0f;
    return juce::Rectangle<float>(size, size).withCentre({static_cast<float>(getWidth()) / 2.0f, centreY});
}

void KelvantoRefreshIndicator::update()
{
    const auto mode = controller_.mode();
    const auto shown = mode != RefreshIndicatorMode::none;
    spinner_.setVisible(shown);
    if (!shown)
        return;
    const auto spinning = mode == RefreshIndicatorMode::refresh || mode == RefreshIndicatorMode::done;
    const auto colour = Theme::primary.withMultipliedAlpha(static_cast<float>(controller_.colourOpacity()));
    spinner_.setValue(spinning ? std::nullopt : std::optional<double>(controller_.arcValue()), colour);
    const auto bounds = spinnerBounds();
    // Drawn at its full size and scaled, so that the shrink keeps the drawing's proportions.
    spinner_.setBounds(juce::Rectangle<int>(static_cast<int>(RefreshSpinner::size), static_cast<int>(RefreshSpinner::size))
                           .withCentre(bounds.getCentre().roundToInt()));
    const auto scale = static_cast<float>(controller_.scaleFactor());
    // The pivot is the spinner's centre in this component's coordinates, so scaling doesn't shift
    // it.
    spinner_.setTransform(juce::AffineTransform::scale(scale, scale, bounds.getCentreX(), bounds.getCentreY()));
    // Only the part below the top edge shows.
    spinner_.setAlpha(bounds.getBottom() > 0.0f ? 1.0f : 0.0f);
}

void KelvantoRefreshIndicator::mouseDown(const juce::MouseEvent& event)
{
    pointerDown_ = true;
    dragging_ = false;
    // Screen coordinates are used because events come from the viewport and its children, and the
    // content can move under the pointer while it scrolls.
    lastScreenY_ = event.getScreenPosition().toFloat().y;
}

void KelvantoRefreshIndicator::mouseDrag(const juce::MouseEvent& event)
{
    if (!pointerDown_)
        return;
    const auto screenY = event.getScreenPosition().toFloat().y;
    if (!dragging_) {
        if (std::abs(screenY - static_cast<float>(event.getMouseDownScreenY())) < dragSlop)
            return;
        dragging_ = true;
        // Measuring from the press keeps the travel spent on the slop. Pressed at 100 and dragged
        // to 103, nothing is reported; at 106 the first step is the whole 6 points.
        lastScreenY_ = static_cast<float>(event.getMouseDownScreenY());
        controller_.scrollStarted(true, extentBefore(), ScrollAxis::down);
    }
    const auto dy = static_cast<double>(screenY - lastScreenY_);
    lastScreenY_ = screenY;
    if (dy == 0.0)
        return;
    // Pulling down at the top is an overscroll; anything else moves the content (or eases the pull).
    if (dy > 0.0 && extentBefore() == 0.0)
        controller_.overscrolled(-dy, visibleExtent(), ScrollAxis::down);
    else
        controller_.scrollUpdated(-dy, extentBefore(), visibleExtent(), true, ScrollAxis::down);
}

void KelvantoRefreshIndicator::mouseUp(const juce::MouseEvent&)
{
    pointerDown_ = false;
    if (dragging_) {
        dragging_ = false;
        controller_.scrollEnded(ScrollAxis::down);
    }
}

void KelvantoRefreshIndicator::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Scrolling up past the top with the wheel or a touch pad pulls like a drag; the gesture ends
    // when no wheel event came for a moment.
    const auto delta = static_cast<double>(wheel.deltaY * wheelPointsPerUnit);
    if (delta == 0.0)
        return;
    if (!wheelGesture_) {
        // A wheel gesture begins only with an upward movement at the very top; ordinary scrolling
        // elsewhere never reaches the controller.
        if (delta < 0.0 || extentBefore() > 0.0)
            return;
        wheelGesture_ = true;
        controller_.scrollStarted(true, extentBefore(), ScrollAxis::down);
    }
    if (delta > 0.0 && extentBefore() == 0.0)
        controller_.overscrolled(-delta, visibleExtent(), ScrollAxis::down);
    else
        controller_.scrollUpdated(-delta, extentBefore(), visibleExtent(), true, ScrollAxis::down);
    // Each event in the gesture restarts the 150 ms wait. With events at 0, 100 and 200 ms, the
    // end is reported at about 350 ms, not in the middle of the scroll.
    wheelEnd_.cancel();
    wheelEnd_ = scheduler_.postAfter(wheelGestureGap, [safe = juce::Component::SafePointer<KelvantoRefreshIndicator>(this)] {
        if (safe == nullptr)
            return;
        safe->wheelGesture_ = false;
        safe->controller_.scrollEnded(ScrollAxis::down);
    });
}

}  // namespace kelvanto
