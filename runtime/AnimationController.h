#pragma once
// AnimationController: a value between a lower and an upper bound (0 and 1 unless given) that runs
// towards a target over time, one step per frame of the scheduler's frame tick. Listeners added
// with addListener() run at every step; status listeners run when the status changes.
//
// - forward() and reverse() run to the upper or lower bound over the (reverse) duration, scaled
//   by the share of the range still to travel, so a run from the middle takes half as long.
// - animateTo() and animateBack() run to any target, over the given duration or, without one,
//   over the forward or reverse duration scaled the same way, through the given curve.
// - A run in the forward direction ends "completed", one backwards ends "dismissed", whatever the
//   target; setting the value directly stops the run.

#include "Curves.h"
#include "Observable.h"
#include "Scheduler.h"

#include <functional>
#include <optional>

namespace kelvanto::runtime {

enum class AnimationStatus { dismissed, forward, reverse, completed };

class AnimationController : public Observable {
public:
    // `scheduler` gives the frames and the clock; it must outlive the controller.
    AnimationController(Scheduler& scheduler, Milliseconds duration, double initialValue = 0.0, double lowerBound = 0.0,
                        double upperBound = 1.0);
    ~AnimationController() override;

    double value() const noexcept { return value_; }
    // Stops any run, clamps the value to the bounds and notifies.
    void setValue(double value);
    AnimationStatus status() const noexcept { return status_; }
    bool isAnimating() const noexcept { return running_; }
    bool isCompleted() const noexcept { return status_ == AnimationStatus::completed; }
    bool isDismissed() const noexcept { return status_ == AnimationStatus::dismissed; }

    Milliseconds duration() const noexcept { return duration_; }
    void setDuration(Milliseconds duration) { duration_ = duration; }
    // Without a reverse duration, backward runs use the duration.
    void setReverseDuration(std::optional<Milliseconds> duration) { reverseDuration_ = duration; }

    void forward(std::optional<double> from = std::nullopt);
    void reverse(std::optional<double> from = std::nullopt);
    void animateTo(double target, std::optional<Milliseconds> duration = std::nullopt, Curve curve = Curves::linear);
    void animateBack(double target, std::optional<Milliseconds> duration = std::nullopt, Curve curve = Curves::linear);
    // Stops the run where it is; the status stays as it was.
    void stop();
    // Stops and jumps to the lower bound.
    void reset() { setValue(lowerBound_); }

    Subscription addStatusListener(std::function<void(AnimationStatus)> listener);

private:
    enum class Direction { forward, reverse };

    void run(double target, std::optional<Milliseconds> duration, Curve curve, Direction direction);
    void tick(Milliseconds frameTime);
    void settle();
    void changeStatus(AnimationStatus status);

    Scheduler& scheduler_;
    Milliseconds duration_;
    std::optional<Milliseconds> reverseDuration_;
    double lowerBound_;
    double upperBound_;
    double value_;
    AnimationStatus status_;
    Direction direction_ = Direction::forward;

    bool running_ = false;
    double runStart_ = 0.0;
    double runTarget_ = 0.0;
    Milliseconds runLength_{0};
    Curve runCurve_ = Curves::linear;
    std::optional<Milliseconds> runFirstFrame_;
    ScheduledWork frames_;

    struct StatusListeners;
    std::shared_ptr<StatusListeners> statusListeners_;
    // False once destroyed: a listener may destroy the controller in the middle of a frame step.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvanto::runtime
