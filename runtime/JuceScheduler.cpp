#include "JuceScheduler.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace kelvanto::runtime {

namespace {
constexpr int framesPerSecond = 60;
}

// Runs frame listeners and after-frame work from a timer; stops ticking while nobody listens.
class JuceScheduler::FrameTicker final : private juce::Timer {
public:
    explicit FrameTicker(const JuceScheduler& scheduler) : scheduler_(scheduler) {}
    ~FrameTicker() override { stopTimer(); }

    ScheduledWork afterNextFrame(Work work)
    {
        auto cancelled = std::make_shared<bool>(false);
        afterFrame_.push_back({cancelled, std::move(work)});
        startTicking();
        return ScheduledWork(cancelled);
    }

    ScheduledWork everyFrame(std::function<void(Milliseconds)> listener)
    {
        auto cancelled = std::make_shared<bool>(false);
        listeners_.push_back({cancelled, std::move(listener)});
        startTicking();
        return ScheduledWork(cancelled);
    }

private:
    struct PendingWork {
        std::shared_ptr<bool> cancelled;
        Work work;
    };
    struct FrameListener {
        std::shared_ptr<bool> cancelled;
        std::function<void(Milliseconds)> listener;
    };

    void startTicking()
    {
        if (!isTimerRunning())
            startTimerHz(framesPerSecond);
    }

    void timerCallback() override
    {
        const Milliseconds frameTime = scheduler_.now();
        std::erase_if(listeners_, [](const FrameListener& l) { return *l.cancelled; });
        auto listeners = listeners_;
        for (auto& l : listeners)
            if (!*l.cancelled)
                l.listener(frameTime);

        std::vector<PendingWork> due;
        due.swap(afterFrame_);
        for (auto& pending : due)
            if (!*pending.cancelled)
                pending.work();

        if (listeners_.empty() && afterFrame_.empty())
            stopTimer();
    }

    const JuceScheduler& scheduler_;
    std::vector<PendingWork> afterFrame_;
    std::vector<FrameListener> listeners_;
};

JuceScheduler::JuceScheduler() : frames_(std::make_unique<FrameTicker>(*this)), alive_(std::make_shared<bool>(true)) {}

JuceScheduler::~JuceScheduler() { *alive_ = false; }

void JuceScheduler::post(Work work)
{
    juce::MessageManager::callAsync([alive = alive_, work = std::move(work)] {
        if (*alive)
            work();
    });
}

ScheduledWork JuceScheduler::postAfter(Milliseconds delay, Work work)
{
    auto cancelled = std::make_shared<bool>(false);
    juce::Timer::callAfterDelay(static_cast<int>(delay.count()), [alive = alive_, cancelled, work = std::move(work)] {
        if (*alive && !*cancelled)
            work();
    });
    return ScheduledWork(cancelled);
}

ScheduledWork JuceScheduler::postAfterNextFrame(Work work) { return frames_->afterNextFrame(std::move(work)); }

Milliseconds JuceScheduler::now() const
{
    return Milliseconds(static_cast<int64_t>(nowMilliseconds()));
}

double JuceScheduler::nowMilliseconds() const { return juce::Time::getMillisecondCounterHiRes(); }

ScheduledWork JuceScheduler::onEveryFrame(std::function<void(Milliseconds)> listener)
{
    return frames_->everyFrame(std::move(listener));
}

}  // namespace kelvanto::runtime
