#include "JuceScheduler.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <map>
#include <vector>

namespace kelvanto::runtime {

namespace {
constexpr int framesPerSecond = 60;

// Work waiting for its time or frame, with the flag its ScheduledWork handle sets.
struct PendingWork {
    std::shared_ptr<bool> cancelled;
    Work work;
};
}  // namespace

// Runs frame listeners and after-frame work from a timer; stops ticking while nobody listens.
class JuceScheduler::FrameTicker final : private juce::Timer {
public:
    explicit FrameTicker(const JuceScheduler& scheduler)
        : scheduler_(scheduler)
    {
    }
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

// Runs delayed work from one timer set to the earliest due time. The work stays with the
// scheduler until it runs or, once cancelled, until the next post or timer call drops it, so
// nothing waits in a timer of its own that the program's end would leave behind.
class JuceScheduler::DelayQueue final : private juce::Timer {
public:
    explicit DelayQueue(const JuceScheduler& scheduler)
        : scheduler_(scheduler)
    {
    }
    ~DelayQueue() override { stopTimer(); }

    ScheduledWork add(Milliseconds delay, Work work)
    {
        std::erase_if(pending_, [](const auto& entry) { return *entry.second.cancelled; });
        auto cancelled = std::make_shared<bool>(false);
        pending_.emplace(scheduler_.now() + delay, PendingWork{cancelled, std::move(work)});
        rearm();
        return ScheduledWork(cancelled);
    }

private:
    void rearm()
    {
        if (pending_.empty()) {
            stopTimer();
            return;
        }
        const auto wait = pending_.begin()->first - scheduler_.now();
        startTimer(static_cast<int>(std::max<Milliseconds::rep>(1, wait.count())));
    }

    void timerCallback() override
    {
        const Milliseconds now = scheduler_.now();
        std::vector<PendingWork> due;
        while (!pending_.empty() && pending_.begin()->first <= now) {
            due.push_back(std::move(pending_.begin()->second));
            pending_.erase(pending_.begin());
        }
        for (auto& pending : due)
            if (!*pending.cancelled)
                pending.work();
        rearm();
    }

    const JuceScheduler& scheduler_;
    // Due time to work; work due at the same time runs in the order it was posted.
    std::multimap<Milliseconds, PendingWork> pending_;
};

JuceScheduler::JuceScheduler()
    : frames_(std::make_unique<FrameTicker>(*this)),
      delays_(std::make_unique<DelayQueue>(*this)),
      alive_(std::make_shared<bool>(true))
{
}

JuceScheduler::~JuceScheduler()
{
    *alive_ = false;
}

void JuceScheduler::post(Work work)
{
    juce::MessageManager::callAsync([alive = alive_, work = std::move(work)] {
        if (*alive)
            work();
    });
}

ScheduledWork JuceScheduler::postAfter(Milliseconds delay, Work work)
{
    return delays_->add(delay, std::move(work));
}

ScheduledWork JuceScheduler::postAfterNextFrame(Work work)
{
    return frames_->afterNextFrame(std::move(work));
}

Milliseconds JuceScheduler::now() const
{
    return Milliseconds(static_cast<int64_t>(nowMilliseconds()));
}

double JuceScheduler::nowMilliseconds() const
{
    return juce::Time::getMillisecondCounterHiRes();
}

ScheduledWork JuceScheduler::onEveryFrame(std::function<void(Milliseconds)> listener)
{
    return frames_->everyFrame(std::move(listener));
}

}  // namespace kelvanto::runtime
