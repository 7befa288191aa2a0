/*
 * Scrolls a child back and forth in a viewport through an endless coroutine. Each scroll sets a
 * start and a target, runs the animation from 0 to 1 and waits on a completer that the status
 * listener completes; the value listener turns progress into a view position. The child's holder
 * is never narrower than the view, so a child that fits has no distance to travel.
 */
#include "widgets/marquee_widget.h"

namespace kelvanto {

MarqueeWidget::MarqueeWidget(std::unique_ptr<juce::Component> child, Durations durations)
    : durations_(durations),
      child_(std::move(child)),
      animation_(runtime::taskScheduler(), durations.forward)
{
    viewport_.setScrollBarsShown(false, false, false, true);
    viewport_.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);
    // The viewport must not delete holder_, which is a member.
    viewport_.setViewedComponent(&holder_, false);
    holder_.addAndMakeVisible(*child_);
    addAndMakeVisible(viewport_);

    animationListener_ = animation_.addListener([this] {
        const auto progress = animation_.value();
        // From 50 to 200, a progress of 0.5 gives position 125.
        viewport_.setViewPosition(juce::roundToInt(scrollStart_ + (scrollTarget_ - scrollStart_) * progress), 0);
    });
    statusListener_ = animation_.addStatusListener([this](runtime::AnimationStatus status) {
        if (status == runtime::AnimationStatus::completed && scrollDone_) {
            // Emptied before complete(), so that whatever resumes finds the slot free for the next
            // scroll.
            auto done = std::move(*scrollDone_);
            scrollDone_.reset();
            done.complete();
        }
    });
    // Runs on its own until the widget goes away.
    (void)scrollLoop();
}

MarqueeWidget::~MarqueeWidget()
{
    // The loop's frames refer to the members below; end them first.
    abandonTasks();
}

int MarqueeWidget::maximumScrollOffset() const
{
    return std::max(0, holder_.getWidth() - viewport_.getMaximumVisibleWidth());
}

void MarqueeWidget::resized()
{
    viewport_.setBounds(getLocalBounds());
    const auto childWidth = child_->getWidth();
    const auto width = std::max(childWidth, getWidth());
    holder_.setSize(width, getHeight());
    // A child 120 wide in a view of 200 starts at 40; a wider one starts at 0.
    child_->setTopLeftPosition((width - childWidth) / 2, (getHeight() - child_->getHeight()) / 2);
    if (!laidOut_) {
        laidOut_ = true;
        viewport_.setViewPosition(initialOffset, 0);
    }
}

runtime::Task<void> MarqueeWidget::scrollLoop()
{
    co_await runtime::afterNextFrame();
    for (;;) {
        co_await runtime::delay(durations_.pause);
        // The offset is read anew on each round, so a resize counts from the next forward scroll.
        co_await scrollTo(maximumScrollOffset(), durations_.forward, runtime::Curves::ease);
        co_await runtime::delay(durations_.pause);
        co_await scrollTo(0, durations_.back, runtime::Curves::easeOut);
    }
}

runtime::Task<void> MarqueeWidget::scrollTo(int target, runtime::Milliseconds duration, runtime::Curve curve)
{
    scrollStart_ = viewport_.getViewPositionX();
    scrollTarget_ = target;
    scrollDone_.emplace();
    // The task is taken before the animation starts, because completion clears scrollDone_.
    auto done = scrollDone_->task();
    animation_.setValue(0.0);
    animation_.animateTo(1.0, duration, curve);
    co_await std::move(done);
}

}  // namespace kelvanto
