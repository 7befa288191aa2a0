#pragma once
// The pull-to-refresh state machine, fed with the scroll notifications of the content (start,
// update, overscroll, end). Pulling the content down past its top by at least a sixth of the
// visible height arms it; letting go runs the refresh action while the spinner shows, then the
// spinner shrinks away. A short pull, or one that turns into a normal scroll, slides it back out.

#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"

#include <functional>
#include <optional>

namespace kelvanto {

enum class RefreshIndicatorMode { none, drag, armed, snap, refresh, done, canceled };

// The direction in which the content's scroll offset grows.
enum class ScrollAxis { down, up, horizontal };

class RefreshIndicatorController : public runtime::TaskOwner {
public:
    using OnRefresh = std::function<runtime::Task<void>()>;

    static constexpr double dragContainerExtentPercentage = 0.25;
    static constexpr double positionFactorLimit = 1.5;
    static constexpr double armedPosition = 1.0 / positionFactorLimit;  // 2/3
    static constexpr runtime::Milliseconds snapDuration{150};
    static constexpr runtime::Milliseconds scaleDuration{200};

    RefreshIndicatorController(OnRefresh onRefresh, runtime::Scheduler& scheduler);
    ~RefreshIndicatorController();

    // Scroll notifications of the content. extentBefore: how much is scrolled out of view before
    // the visible part; viewportExtent: the visible height.
    void scrollStarted(bool causedByDrag, double extentBefore, ScrollAxis axis);
    void scrollUpdated(double scrollDelta, double extentBefore, double viewportExtent, bool causedByDrag, ScrollAxis axis);
    void overscrolled(double overscroll, double viewportExtent, ScrollAxis axis);
    void scrollEnded(ScrollAxis axis);

    RefreshIndicatorMode mode() const { return mode_; }
    std::optional<double> dragOffset() const { return dragOffset_; }
    std::optional<bool> atTop() const { return atTop_; }
    // 0 to 1.5: how far the spinner has come out, in spinner boxes.
    double positionFactor() const { return position_.value() * positionFactorLimit; }
    // 0 to 0.75: the share of the circle the arc covers while pulled.
    double arcValue() const { return position_.value() * 0.75; }
    // 1 while shown, shrinking to 0 when done.
    double scaleFactor() const { return 1.0 - scale_.value(); }
    // The spinner colour's opacity: 0 to 1 while the position runs up to 2/3.
    double colourOpacity() const { return std::min(1.0, position_.value() / armedPosition); }
    int refreshCount() const { return refreshCount_; }

    // Called after every change the view shows.
    std::function<void()> onChange;

private:
    bool acceptsAxis(ScrollAxis axis);
    void checkDragOffset(double viewportExtent);
    void setMode(RefreshIndicatorMode mode);
    runtime::Task<void> show();
    runtime::Task<void> dismiss(RefreshIndicatorMode newMode);
    runtime::Task<void> animate(runtime::AnimationController& controller, double target, runtime::Milliseconds duration);

    OnRefresh onRefresh_;
    runtime::AnimationController position_;
    runtime::AnimationController scale_;
    runtime::Subscription positionListener_, scaleListener_;
    RefreshIndicatorMode mode_ = RefreshIndicatorMode::none;
    std::optional<bool> atTop_;
    std::optional<double> dragOffset_;
    int refreshCount_ = 0;
};

}  // namespace kelvanto
