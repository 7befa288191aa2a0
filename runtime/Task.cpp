/*
 * Carries coroutine frames and results through the task scheduler. A state holds its continuations
 * until it finishes, then posts them; a posted continuation of an awaiting coroutine arrives in
 * resumeFrame, which resumes, destroys or ignores the frame according to its bookkeeping. Owners
 * and frames point at each other, so a frame that ends takes itself off its owner's list and an
 * owner that goes away ends its frames.
 */
#include "Task.h"
#include "runtime/Log.h"

#include "JuceScheduler.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace kelvanto::runtime {

namespace {

Scheduler* installedScheduler = nullptr;

Scheduler& messageThreadScheduler()
{
    // Never destroyed: awaiting coroutines may still post to it while static objects go away.
    static auto* scheduler = new JuceScheduler();
    return *scheduler;
}

}  // namespace

Scheduler& taskScheduler()
{
    return installedScheduler != nullptr ? *installedScheduler : messageThreadScheduler();
}

ScopedTaskScheduler::ScopedTaskScheduler(Scheduler& scheduler)
    : previous_(installedScheduler)
{
    installedScheduler = &scheduler;
}

ScopedTaskScheduler::~ScopedTaskScheduler()
{
    installedScheduler = previous_;
}

namespace detail {

StateBase::~StateBase()
{
    if (!failure_ || observed_)
        return;
    try {
        std::rethrow_exception(failure_);
    } catch (const Error& e) {
        // An abandoned operation returns here without a log line; a failure of another kind or
        // type goes on to the warning below.
        if (e.kind() == ErrorKind::abandoned)
            return;
    } catch (...) {
    }
    kelvanto::log::warning("unhandled failure of an operation nobody waited for: " + describeFailure(failure_));
}

uint64_t StateBase::whenDone(std::function<void()> continuation)
{
    if (done_) {
        taskScheduler().post(std::move(continuation));
        return 0;
    }
    // Ids start at 1, so the 0 returned above tells an awaiter that it has no registration to
    // withdraw.
    const uint64_t id = nextId_++;
    waiters_.emplace_back(id, std::move(continuation));
    return id;
}

void StateBase::forget(uint64_t id)
{
    std::erase_if(waiters_, [id](const auto& waiter) { return waiter.first == id; });
}

void StateBase::finish()
{
    if (done_)
        return;
    if (!failure_ && !hasValue())
        failure_ = std::make_exception_ptr(
            Error(ErrorKind::abandoned, "the operation ended before it finished: its owner went away or its result was dropped"));
    done_ = true;
    // The list is emptied before posting, so nothing that runs during the loop can change what is
    // being iterated.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    auto& scheduler = taskScheduler();
    for (auto& waiter : waiters)
        scheduler.post(std::move(waiter.second));
}

void resumeFrame(const std::shared_ptr<FrameControl>& frame)
{
    if (!frame->alive)
        return;
    if (frame->abandoned) {
        // Destroying the frame runs ~Promise, which finishes the state, so whoever awaits it still
        // receives a failure.
        frame->handle.destroy();
        return;
    }
    frame->suspended = false;
    frame->handle.resume();
}

void registerWithOwner(TaskOwner& owner, const std::shared_ptr<FrameControl>& frame)
{
    frame->owner = &owner;
    owner.frames_.push_back(frame);
}

void unregisterFromOwner(const std::shared_ptr<FrameControl>& frame)
{
    if (frame->owner == nullptr)
        return;
    std::erase(frame->owner->frames_, frame);
    frame->owner = nullptr;
}

}  // namespace detail

void TaskOwner::abandonTasks() noexcept
{
    auto frames = std::move(frames_);
    frames_.clear();
    // Ending a frame calls unregisterFromOwner; with the pointers cleared first, that call leaves
    // this owner's list alone while the loop below runs.
    for (auto& frame : frames)
        frame->owner = nullptr;
    for (auto& frame : frames) {
        if (!frame->alive)
            continue;
        if (frame->suspended)
            frame->handle.destroy();
        else
            frame->abandoned = true;
    }
}

Task<void> whenAll(std::vector<Task<void>> tasks)
{
    std::exception_ptr firstFailure;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

Task<void> completedTask()
{
    Completer<void> completer;
    completer.complete();
    return completer.task();
}

}  // namespace kelvanto::runtime
