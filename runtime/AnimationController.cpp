/*
 * Moves a value towards a target in per-frame steps and reports the value and the status to two
 * separate listener lists. forward(), reverse(), animateTo() and animateBack() all go through
 * run(), which cancels the previous run, works out the length and either finishes at once or
 * subscribes tick() to the scheduler's frames. tick() derives the value from the elapsed time, and
 * its last step ends the run before anyone is notified. setValue() bypasses runs and lets settle()
 * pick the status from where the value landed.
 */
#include "AnimationController.h"

#include <algorithm>
#include <cmath>

namespace kelvanto::runtime {

// Status listeners get the new status; kept apart from the value listeners of Observable.
struct AnimationController::StatusListeners : Observable {
    AnimationStatus latest = AnimationStatus::dismissed;
    std::function<void()> wrap(std::function<void(AnimationStatus)> listener)
    {
        // Observable calls its listeners without arguments, so the wrapper reads the status from
        // `latest` at call time; notify() must store it before notifying.
        return [this, listener = std::move(listener)] { listener(latest); };
    }
    void notify(AnimationStatus status)
    {
        latest = status;
        notifyListeners();
    }
};

AnimationController::AnimationController(Scheduler& scheduler, Milliseconds duration, double initialValue, double lowerBound,
                                         double upperBound)
    : scheduler_(scheduler),
      duration_(duration),
      lowerBound_(lowerBound),
      upperBound_(upperBound),
      value_(std::clamp(initialValue, lowerBound, upperBound)),
      status_(value_ == upperBound_ ? AnimationStatus::completed : AnimationStatus::dismissed),
      statusListeners_(std::make_shared<StatusListeners>())
{
}

AnimationController::~AnimationController()
{
    *alive_ = false;
    frames_.cancel();
}

void AnimationController::setValue(double value)
{
    stop();
    value_ = std::clamp(value, lowerBound_, upperBound_);
    notifyListeners();
    settle();
}

void AnimationController::forward(std::optional<double> from)
{
    // The jump to `from` is not announced by itself; listeners first see it through the run's own
    // steps.
    if (from)
        value_ = std::clamp(*from, lowerBound_, upperBound_);
    run(upperBound_, std::nullopt, Curves::linear, Direction::forward);
}

void AnimationController::reverse(std::optional<double> from)
{
    if (from)
        value_ = std::clamp(*from, lowerBound_, upperBound_);
    run(lowerBound_, std::nullopt, Curves::linear, Direction::reverse);
}

void AnimationController::animateTo(double target, std::optional<Milliseconds> duration, Curve curve)
{
    run(target, duration, curve, Direction::forward);
}

void AnimationController::animateBack(double target, std::optional<Milliseconds> duration, Curve curve)
{
    run(target, duration, curve, Direction::reverse);
}

void AnimationController::stop()
{
    running_ = false;
    runFirstFrame_.reset();
    frames_.cancel();
}

Subscription AnimationController::addStatusListener(std::function<void(AnimationStatus)> listener)
{
    return statusListeners_->addListener(statusListeners_->wrap(std::move(listener)));
}

void AnimationController::run(double target, std::optional<Milliseconds> duration, Curve curve, Direction direction)
{
    // Ending the old run first also clears its first-frame time, so the new run gets its own
    // clock.
    stop();
    direction_ = direction;
    target = std::clamp(target, lowerBound_, upperBound_);

    Milliseconds length{0};
    if (duration) {
        // A given duration is used unscaled, however short the distance, except that a run already
        // at its target ends at once.
        length = target == value_ ? Milliseconds(0) : *duration;
    } else {
        const double range = upperBound_ - lowerBound_;
        // With bounds 0 and 1, a value of 0.75 and a duration of 200 ms, forward() has 0.25 of the
        // range left and takes 50 ms. Equal bounds count as a full share, which avoids dividing by
        // zero.
        const double remaining = range > 0 ? std::abs(target - value_) / range : 1.0;
        const Milliseconds directionDuration =
            direction == Direction::reverse && reverseDuration_ ? *reverseDuration_ : duration_;
        length = Milliseconds(static_cast<int64_t>(std::llround(static_cast<double>(directionDuration.count()) * remaining)));
    }

    if (length <= Milliseconds(0)) {
        // A run without length finishes inside this call, with no frame subscription, and value
        // listeners run only if the value moves.
        if (value_ != target) {
            value_ = target;
            notifyListeners();
        }
        changeStatus(direction == Direction::forward ? AnimationStatus::completed : AnimationStatus::dismissed);
        return;
    }

    runStart_ = value_;
    runTarget_ = target;
    runLength_ = length;
    runCurve_ = curve;
    running_ = true;
    changeStatus(direction == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse);
    if (running_)  // a status listener may have stopped the run
        frames_ = scheduler_.onEveryFrame([this](Milliseconds frameTime) { tick(frameTime); });
}

void AnimationController::tick(Milliseconds frameTime)
{
    if (!running_)
        return;
    // The run's clock starts at its first frame, so a run never skips ahead because it was
    // started long after the previous frame.
    if (!runFirstFrame_)
        runFirstFrame_ = frameTime;
    const double elapsed = static_cast<double>((frameTime - *runFirstFrame_).count());
    // For a 200 ms run whose first frame came at 1000, a frame at 1050 gives 0.25 and one at 1210
    // is capped at 1. The first frame itself gives 0.
    const double progress = std::min(1.0, elapsed / static_cast<double>(runLength_.count()));
    const bool done = progress >= 1.0;
    // The last step takes the target itself rather than an interpolated value, so rounding cannot
    // leave it just short of a bound.
    value_ = done ? runTarget_ : runStart_ + (runTarget_ - runStart_) * runCurve_.transform(progress);
    // Stopping before the notification means value listeners already see isAnimating() as false at
    // the last step.
    if (done)
        stop();
    // The local copy keeps the flag readable after a listener has destroyed the controller, when
    // members may no longer be touched.
    const auto alive = alive_;
    notifyListeners();
    if (done && *alive)
        changeStatus(direction_ == Direction::forward ? AnimationStatus::completed : AnimationStatus::dismissed);
}

void AnimationController::settle()
{
    // Between the bounds, the status follows the direction of the latest run although nothing is
    // running.
    if (value_ == lowerBound_)
        changeStatus(AnimationStatus::dismissed);
    else if (value_ == upperBound_)
        changeStatus(AnimationStatus::completed);
    else
        changeStatus(direction_ == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse);
}

void AnimationController::changeStatus(AnimationStatus status)
{
    // Repeated statuses are not reported: forward() on a completed controller at its upper bound
    // notifies nobody.
    if (status == status_)
        return;
    status_ = status;
    auto listeners = statusListeners_;  // survives a listener that destroys this controller
    listeners->notify(status);
}

}  // namespace kelvanto::runtime
