#pragma once
// The scheduler of the running program: work runs on the JUCE message thread; frames tick at
// 60 per second while anyone waits for one.

#include "Scheduler.h"

#include <memory>

namespace kelvanto::runtime {

class JuceScheduler final : public Scheduler {
public:
    JuceScheduler();
    ~JuceScheduler() override;

    void post(Work work) override;
    ScheduledWork postAfter(Milliseconds delay, Work work) override;
    ScheduledWork postAfterNextFrame(Work work) override;
    Milliseconds now() const override;
    double nowMilliseconds() const override;
    ScheduledWork onEveryFrame(std::function<void(Milliseconds frameTime)> listener) override;

private:
    class FrameTicker;
    class DelayQueue;
    std::unique_ptr<FrameTicker> frames_;
    std::unique_ptr<DelayQueue> delays_;
    std::shared_ptr<bool> alive_;
};

}  // namespace kelvanto::runtime
