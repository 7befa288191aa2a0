/*
 * Turns scroll events into the mode, position and scale of a pull to refresh. A pull goes from
 * drag to armed, then through snap, refresh and done back to none; one given up goes through
 * canceled instead. The drag offset and the edge it started from are set when a pull starts and
 * cleared when its dismissal ends. The coroutines check the mode again after waiting, because
 * other events can change it meanwhile.
 */
#include "widgets/refresh_indicator_controller.h"

#include <algorithm>

namespace kelvanto {
namespace {

std::optional<bool> atTopFor(ScrollAxis axis)
{
    switch (axis) {
    case ScrollAxis::down:
        return true;
    case ScrollAxis::up:
        return false;
    case ScrollAxis::horizontal:
        break;
    }
    return std::nullopt;
}

}  // namespace

RefreshIndicatorController::RefreshIndicatorController(OnRefresh onRefresh, runtime::Scheduler& scheduler)
    : onRefresh_(std::move(onRefresh)),
      position_(scheduler, snapDuration),
      scale_(scheduler, scaleDuration)
{
    positionListener_ = position_.addListener([this] {
        if (onChange)
            onChange();
    });
    scaleListener_ = scale_.addListener([this] {
        if (onChange)
            onChange();
    });
}

RefreshIndicatorController::~RefreshIndicatorController()
{
    // Pending shows and dismissals refer to the controllers below: end them first.
    abandonTasks();
}

void RefreshIndicatorController::setMode(RefreshIndicatorMode mode)
{
    mode_ = mode;
    if (onChange)
        onChange();
}

bool RefreshIndicatorController::acceptsAxis(ScrollAxis axis)
{
    // After a pull has ended atTop_ is empty and so equals the result for a horizontal axis; the
    // callers' mode checks stop that event. During a pull, an event from another axis or direction
    // cancels it.
    if (atTopFor(axis) == atTop_)
        return true;
    if (mode_ == RefreshIndicatorMode::drag || mode_ == RefreshIndicatorMode::armed)
        (void)dismiss(RefreshIndicatorMode::canceled);
    return false;
}

void RefreshIndicatorController::scrollStarted(bool causedByDrag, double extentBefore, ScrollAxis axis)
{
    if (causedByDrag && extentBefore == 0.0 && mode_ == RefreshIndicatorMode::none) {
        atTop_ = atTopFor(axis);
        if (!atTop_)
            return;  // a horizontal list never starts a pull
        // A finished refresh leaves the scale at 1 and the position where it snapped, so both go
        // back to 0 for the new pull.
        dragOffset_ = 0.0;
        scale_.setValue(0.0);
        position_.setValue(0.0);
        setMode(RefreshIndicatorMode::drag);
        return;
    }
    acceptsAxis(axis);
}

// Adds the scroll to the pull with its sign set by the edge: at the top a delta of -12 raises the
// offset from 0 to 12, and at the other edge +12 does the same.
void RefreshIndicatorController::scrollUpdated(double scrollDelta, double extentBefore, double viewportExtent, bool causedByDrag,
                                               ScrollAxis axis)
{
    if (!acceptsAxis(axis))
        return;
    if (mode_ != RefreshIndicatorMode::drag && mode_ != RefreshIndicatorMode::armed)
        return;
    // Content before the viewport means the list has left its edge, which ends the pull.
    if (extentBefore > 0.0) {
        (void)dismiss(RefreshIndicatorMode::canceled);
        return;
    }
    *dragOffset_ -= *atTop_ ? scrollDelta : -scrollDelta;
    checkDragOffset(viewportExtent);
    // The list still moves but no longer by a drag, so the refresh starts without waiting for the
    // scroll to end.
    if (mode_ == RefreshIndicatorMode::armed && !causedByDrag)
        (void)show();
}

void RefreshIndicatorController::overscrolled(double overscroll, double viewportExtent, ScrollAxis axis)
{
    if (!acceptsAxis(axis))
        return;
    if (mode_ != RefreshIndicatorMode::drag && mode_ != RefreshIndicatorMode::armed)
        return;
    *dragOffset_ -= *atTop_ ? overscroll : -overscroll;
    checkDragOffset(viewportExtent);
}

void RefreshIndicatorController::scrollEnded(ScrollAxis axis)
{
    if (!acceptsAxis(axis))
        return;
    if (mode_ == RefreshIndicatorMode::armed)
        (void)show();
    else if (mode_ == RefreshIndicatorMode::drag)
        (void)dismiss(RefreshIndicatorMode::canceled);
}

// Turns the offset into a share of the full pull: if that is 0.25 of a viewport of 600, an offset
// of 60 gives 60 / 150 = 0.4. An empty viewport gives 0 instead of a division by zero.
void RefreshIndicatorController::checkDragOffset(double viewportExtent)
{
    auto value = viewportExtent > 0.0 ? *dragOffset_ / (viewportExtent * dragContainerExtentPercentage) : 0.0;
    // Once armed, pulling back cannot bring the position below armedPosition, and nothing here
    // returns the mode to drag.
    if (mode_ == RefreshIndicatorMode::armed)
        value = std::max(value, armedPosition);
    position_.setValue(std::clamp(value, 0.0, 1.0));
    if (mode_ == RefreshIndicatorMode::drag && colourOpacity() >= 1.0)
        mode_ = RefreshIndicatorMode::armed;  // without a rebuild
}

runtime::Task<void> RefreshIndicatorController::animate(runtime::AnimationController& controller, double target,
                                                        runtime::Milliseconds duration)
{
    runtime::Completer<void> finished;
    // Subscribed before the animation starts, so that one which ends at once is not missed.
    auto subscription = controller.addStatusListener([finished](runtime::AnimationStatus status) {
        if (status == runtime::AnimationStatus::completed || status == runtime::AnimationStatus::dismissed)
            finished.complete();
    });
    const auto task = finished.task();
    if (target >= controller.value())
        controller.animateTo(target, duration);
    else
        controller.animateBack(target, duration);
    co_await task;
}

runtime::Task<void> RefreshIndicatorController::show()
{
    setMode(RefreshIndicatorMode::snap);
    co_await animate(position_, armedPosition, snapDuration);
    // Refreshes only if nothing else took over the mode during the snap.
    if (mode_ != RefreshIndicatorMode::snap)
        co_return;
    setMode(RefreshIndicatorMode::refresh);
    ++refreshCount_;
    try {
        co_await onRefresh_();
    } catch (...) {
        // A failed refresh ends like a successful one: the spinner shrinks away.
    }
    if (mode_ == RefreshIndicatorMode::refresh)
        co_await dismiss(RefreshIndicatorMode::done);
}

runtime::Task<void> RefreshIndicatorController::dismiss(RefreshIndicatorMode newMode)
{
    // The mode stays as it was for this turn, so the scroll method that called returns before the
    // change is reported.
    co_await runtime::delay(runtime::Milliseconds(0));  // one turn of the event loop
    setMode(newMode);
    // A finished refresh leaves by its scale with the position kept; a canceled pull slides back
    // to position 0.
    if (newMode == RefreshIndicatorMode::done)
        co_await animate(scale_, 1.0, scaleDuration);
    else if (newMode == RefreshIndicatorMode::canceled)
        co_await animate(position_, 0.0, scaleDuration);
    if (mode_ == newMode) {
        // Cleared before the last setMode, so that onChange finds nothing left of the old pull
        // when the mode is none.
        dragOffset_.reset();
        atTop_.reset();
        setMode(RefreshIndicatorMode::none);
    }
}

}  // namespace kelvanto
