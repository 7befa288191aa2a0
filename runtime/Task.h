#pragma once
// Task<T>: the one asynchronous operation type of the app library.
//
// The choice, made once for the whole app: C++20 coroutines that run on the message thread.
// - A function returning Task<T> that contains `co_await` or `co_return` is a coroutine. It starts
//   at once when called and runs synchronously up to its first suspension (like a future-returning
//   function elsewhere), so an operation called "without waiting" simply has its Task dropped: it
//   keeps running on its own.
// - Awaiting suspends the caller; when the awaited work completes, the caller is resumed by work
//   posted to the task scheduler (taskScheduler(), the message thread in the app, a manual clock
//   in tests), never from inside whatever completed it. Awaiting a Task that has already
//   completed does not suspend. Several callers may await one Task (a copy is another handle to
//   the same operation); they resume in the order they started waiting.
// - A failure is an exception (Error.h). `co_await` rethrows it, so the first failing step ends a
//   sequence and the caller receives that failure unchanged unless it catches it. A failure that
//   nobody ever looked at is written to the log when its last handle goes away.
// - Completer<T> turns a callback-style result into a Task. Work that finishes on another thread
//   posts to the scheduler first and completes the Completer there: every Task, Completer and
//   awaiting coroutine is touched only on the scheduler's thread.
// - A coroutine that is a member function of a class deriving from TaskOwner (or whose first
//   parameter is a TaskOwner) belongs to that object: when the object is destroyed, its
//   operations that are still waiting are abandoned. Their frames are destroyed without running
//   any further step, so nothing touches the dead object, and whoever awaits them fails with
//   ErrorKind::abandoned.
// - Only the awaitables of this header can be awaited in a Task (another Task, delay(),
//   afterNextFrame()); anything else would not resume through the scheduler.

#include "Error.h"
#include "Scheduler.h"

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvanto::runtime {

// The scheduler that resumes awaiting coroutines and runs delays: the one installed by the
// innermost ScopedTaskScheduler, otherwise a JuceScheduler on the message thread.
Scheduler& taskScheduler();

// Installs a scheduler (a ManualScheduler in tests) for its lifetime.
class ScopedTaskScheduler {
public:
    explicit ScopedTaskScheduler(Scheduler& scheduler);
    ~ScopedTaskScheduler();
    ScopedTaskScheduler(const ScopedTaskScheduler&) = delete;
    ScopedTaskScheduler& operator=(const ScopedTaskScheduler&) = delete;

private:
    Scheduler* previous_;
};

template <typename T> class Task;
template <typename T> class Completer;
class TaskOwner;

namespace detail {

// Bookkeeping of one coroutine frame, shared with everything that may resume or end it later.
struct FrameControl {
    std::coroutine_handle<> handle;
    bool alive = true;  // false once the frame is destroyed
    bool suspended = false;  // waiting at an await
    bool abandoned = false;  // its owner went away while it was running; end it at the next resume
    TaskOwner* owner = nullptr;
};

// Resumes the frame unless it was destroyed or abandoned meanwhile. Runs on the scheduler.
void resumeFrame(const std::shared_ptr<FrameControl>& frame);

void registerWithOwner(TaskOwner& owner, const std::shared_ptr<FrameControl>& frame);
void unregisterFromOwner(const std::shared_ptr<FrameControl>& frame);

// Result slot and waiters of one operation; the part that does not depend on T.
class StateBase {
public:
    StateBase() = default;
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;
    virtual ~StateBase();

    bool isDone() const noexcept { return done_; }
    bool hasFailed() const noexcept { return done_ && failure_ != nullptr; }
    std::exception_ptr failure() const noexcept { return failure_; }
    void markObserved() noexcept { observed_ = true; }

    // Registers work to post to the scheduler when the state completes; returns its id.
    uint64_t whenDone(std::function<void()> continuation);
    void forget(uint64_t id);

    void setFailure(std::exception_ptr failure) { failure_ = std::move(failure); }
    // Marks the state complete (abandoned when neither a value nor a failure was set) and posts
    // the waiters in registration order.
    void finish();

protected:
    virtual bool hasValue() const noexcept = 0;

private:
    bool done_ = false;
    bool observed_ = false;
    std::exception_ptr failure_;
    uint64_t nextId_ = 1;
    std::vector<std::pair<uint64_t, std::function<void()>>> waiters_;
};

template <typename T> class State final : public StateBase {
public:
    template <typename U> void setValue(U&& value) { value_.emplace(std::forward<U>(value)); }
    T& value() { return *value_; }

protected:
    bool hasValue() const noexcept override { return value_.has_value(); }

private:
    std::optional<T> value_;
};

template <> class State<void> final : public StateBase {
public:
    void setValue() { hasValue_ = true; }

protected:
    bool hasValue() const noexcept override { return hasValue_; }

private:
    bool hasValue_ = false;
};

// Marks the awaitables that may appear in a Task coroutine.
struct TaskAwaitableTag {};

// Task<T> carries the tag too: it is awaited through its operator co_await.
template <typename A>
concept TaskAwaitable = std::derived_from<std::remove_cvref_t<A>, TaskAwaitableTag>;

class PromiseBase {
public:
    PromiseBase()
        : frame_(std::make_shared<FrameControl>())
    {
    }

    // A member coroutine of a TaskOwner, or a coroutine whose first parameter is one, belongs to it.
    // The owner is recognised by pointer conversion rather than a type trait because a lambda's
    // closure type, passed here for lambda coroutines, is still incomplete at this point.
    template <typename First, typename... Rest>
    explicit PromiseBase(First& first, Rest&...)
        : PromiseBase()
    {
        bindToOwner(std::addressof(first));
    }

    const std::shared_ptr<FrameControl>& frame() const noexcept { return frame_; }

    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }

    template <TaskAwaitable A> A&& await_transform(A&& awaitable) const noexcept { return std::forward<A>(awaitable); }

protected:
    std::shared_ptr<FrameControl> frame_;

private:
    void bindToOwner(const TaskOwner* owner) { registerWithOwner(const_cast<TaskOwner&>(*owner), frame_); }
    void bindToOwner(const volatile void*) {}
};

template <typename T> class Promise final : public PromiseBase {
public:
    using PromiseBase::PromiseBase;

    ~Promise()
    {
        frame_->alive = false;
        unregisterFromOwner(frame_);
        state_->finish();
    }

    Task<T> get_return_object();
    void unhandled_exception() noexcept { state_->setFailure(std::current_exception()); }

    template <typename U>
    requires std::convertible_to<U&&, T>
    void return_value(U&& value) { state_->setValue(std::forward<U>(value)); }

private:
    std::shared_ptr<State<T>> state_ = std::make_shared<State<T>>();
};

template <> class Promise<void> final : public PromiseBase {
public:
    using PromiseBase::PromiseBase;

    ~Promise()
    {
        frame_->alive = false;
        unregisterFromOwner(frame_);
        state_->finish();
    }

    Task<void> get_return_object();
    void unhandled_exception() noexcept { state_->setFailure(std::current_exception()); }
    void return_void() { state_->setValue(); }

private:
    std::shared_ptr<State<void>> state_ = std::make_shared<State<void>>();
};

// Suspends a Task coroutine until `state` completes. Destroying the awaiter (because its frame
// is destroyed) withdraws the registration.
template <typename T, bool MoveResult> class StateAwaiter : public TaskAwaitableTag {
public:
    explicit StateAwaiter(std::shared_ptr<State<T>> state)
        : state_(std::move(state))
    {
    }
    StateAwaiter(StateAwaiter&& other) noexcept
        : state_(std::move(other.state_)),
          waiter_(std::exchange(other.waiter_, 0))
    {
    }
    StateAwaiter& operator=(StateAwaiter&&) = delete;
    ~StateAwaiter()
    {
        if (waiter_ != 0 && state_ && !state_->isDone())
            state_->forget(waiter_);
    }

    bool await_ready() const noexcept { return state_->isDone(); }

    template <typename P> void await_suspend(std::coroutine_handle<P> handle)
    {
        static_assert(std::derived_from<P, PromiseBase>, "only Task coroutines can await a Task");
        auto frame = handle.promise().frame();
        frame->suspended = true;
        waiter_ = state_->whenDone([frame] { resumeFrame(frame); });
    }

    T await_resume()
    {
        state_->markObserved();
        if (state_->failure())
            std::rethrow_exception(state_->failure());
        if constexpr (std::is_void_v<T>)
            return;
        else if constexpr (!std::is_copy_constructible_v<T>)
            return std::move(state_->value());  // a move-only value goes to whoever awaits first
        else if constexpr (MoveResult) {
            // The last handle of an operation may take its value instead of copying it.
            if (state_.use_count() == 1)
                return std::move(state_->value());
            return state_->value();
        } else
            return state_->value();
    }

private:
    std::shared_ptr<State<T>> state_;
    uint64_t waiter_ = 0;
};

}  // namespace detail

// A handle to an asynchronous operation of the app library (see the top of this file).
template <typename T = void> class [[nodiscard]] Task : public detail::TaskAwaitableTag {
public:
    using promise_type = detail::Promise<T>;
    using value_type = T;

    // An empty handle; it is not an operation and cannot be awaited.
    Task() = default;
    explicit Task(std::shared_ptr<detail::State<T>> state)
        : state_(std::move(state))
    {
    }

    bool isValid() const noexcept { return state_ != nullptr; }
    bool isDone() const noexcept { return state_ && state_->isDone(); }
    bool hasFailed() const noexcept { return state_ && state_->hasFailed(); }

    // The failure of a completed operation, or null. Counts as looking at it.
    std::exception_ptr failure() const
    {
        if (!state_)
            return nullptr;
        state_->markObserved();
        return state_->failure();
    }

    // The value of a completed operation; rethrows its failure. Calling it before the operation
    // completed is a programming error and throws std::logic_error.
    decltype(auto) result() const
    {
        if (!isDone())
            throw std::logic_error("Task::result() called before the operation completed");
        state_->markObserved();
        if (state_->failure())
            std::rethrow_exception(state_->failure());
        if constexpr (!std::is_void_v<T>)
            return static_cast<const T&>(state_->value());
    }

    // Calls `done` on the scheduler once the operation has completed, with this handle; for code
    // that is not a coroutine itself. The call is dropped when the returned handle is cancelled
    // before then.
    ScheduledWork onDone(std::function<void(const Task&)> done) const
    {
        auto cancelled = std::make_shared<bool>(false);
        state_->whenDone([cancelled, self = *this, done = std::move(done)] {
            if (!*cancelled)
                done(self);
        });
        return ScheduledWork(cancelled);
    }

    auto operator co_await() const& noexcept { return detail::StateAwaiter<T, false>(state_); }
    auto operator co_await() && noexcept { return detail::StateAwaiter<T, true>(std::move(state_)); }

private:
    std::shared_ptr<detail::State<T>> state_;
};

// The producing side of a Task whose result comes from a callback. Copies share one operation.
// When the last copy goes away without completing it, the Task fails with ErrorKind::abandoned.
template <typename T = void> class Completer {
public:
    Completer()
        : core_(std::make_shared<Core>())
    {
    }

    Task<T> task() const { return Task<T>(core_->state); }
    bool isCompleted() const noexcept { return core_->state->isDone(); }

    // Complete with a value; false (and no effect) when already completed.
    template <typename... V> bool complete(V&&... value) const
    {
        auto state = core_->take();
        if (!state)
            return false;
        state->setValue(std::forward<V>(value)...);
        state->finish();
        return true;
    }

    // Complete with a failure; false (and no effect) when already completed.
    bool fail(std::exception_ptr failure) const
    {
        auto state = core_->take();
        if (!state)
            return false;
        state->setFailure(std::move(failure));
        state->finish();
        return true;
    }
    template <typename E>
    requires std::derived_from<E, std::exception>
    bool fail(E error) const { return fail(std::make_exception_ptr(std::move(error))); }

private:
    struct Core {
        std::shared_ptr<detail::State<T>> state = std::make_shared<detail::State<T>>();
        // The state to complete, once; null when it is already complete.
        std::shared_ptr<detail::State<T>> take() const { return state->isDone() ? nullptr : state; }
        ~Core()
        {
            if (auto dropped = take())
                dropped->finish();
        }
    };
    std::shared_ptr<Core> core_;
};

// Base of objects that own the coroutines of their member functions (see the top of this file);
// derive from it publicly, so that the coroutines can find it.
// Frames are ended in ~TaskOwner, after the derived class's members are gone: a class whose
// coroutine locals touch its members in their destructors calls abandonTasks() in its own
// destructor first.
class TaskOwner {
public:
    TaskOwner() = default;
    // A copy owns none of the original's operations.
    TaskOwner(const TaskOwner&) noexcept {}
    TaskOwner& operator=(const TaskOwner&) noexcept { return *this; }
    ~TaskOwner() { abandonTasks(); }

    // Ends every operation of this object that has not finished: waiting ones at once, a running
    // one (this call came from inside it) when it next waits.
    void abandonTasks() noexcept;

private:
    friend void detail::registerWithOwner(TaskOwner&, const std::shared_ptr<detail::FrameControl>&);
    friend void detail::unregisterFromOwner(const std::shared_ptr<detail::FrameControl>&);
    std::vector<std::shared_ptr<detail::FrameControl>> frames_;
};

// Awaitable of delay(): resumes the coroutine once the duration has passed on the task
// scheduler's clock. Ending the coroutine first cancels the wait.
class [[nodiscard]] DelayAwaiter : public detail::TaskAwaitableTag {
public:
    explicit DelayAwaiter(Milliseconds duration)
        : duration_(duration)
    {
    }
    DelayAwaiter(DelayAwaiter&& other) noexcept
        : duration_(other.duration_),
          pending_(std::exchange(other.pending_, {}))
    {
    }
    DelayAwaiter& operator=(DelayAwaiter&&) = delete;
    ~DelayAwaiter() { pending_.cancel(); }

    bool await_ready() const noexcept { return false; }
    template <typename P> void await_suspend(std::coroutine_handle<P> handle)
    {
        auto frame = handle.promise().frame();
        frame->suspended = true;
        pending_ = taskScheduler().postAfter(duration_, [frame] { detail::resumeFrame(frame); });
    }
    void await_resume() const noexcept {}

private:
    Milliseconds duration_;
    ScheduledWork pending_;
};

// Awaitable of afterNextFrame(): resumes the coroutine after the next frame has been drawn.
class [[nodiscard]] NextFrameAwaiter : public detail::TaskAwaitableTag {
public:
    NextFrameAwaiter() = default;
    NextFrameAwaiter(NextFrameAwaiter&& other) noexcept
        : pending_(std::exchange(other.pending_, {}))
    {
    }
    NextFrameAwaiter& operator=(NextFrameAwaiter&&) = delete;
    ~NextFrameAwaiter() { pending_.cancel(); }

    bool await_ready() const noexcept { return false; }
    template <typename P> void await_suspend(std::coroutine_handle<P> handle)
    {
        auto frame = handle.promise().frame();
        frame->suspended = true;
        pending_ = taskScheduler().postAfterNextFrame([frame] { detail::resumeFrame(frame); });
    }
    void await_resume() const noexcept {}

private:
    ScheduledWork pending_;
};

// `co_await delay(300ms);` and `co_await afterNextFrame();` inside a Task coroutine.
inline DelayAwaiter delay(Milliseconds duration)
{
    return DelayAwaiter(duration);
}
inline NextFrameAwaiter afterNextFrame()
{
    return NextFrameAwaiter();
}

// Waits for every operation (they are already running side by side) and gives their values in
// list order. When some fail, it still waits for all, then fails with the first failure in list
// order.
template <typename T> Task<std::vector<T>> whenAll(std::vector<Task<T>> tasks)
{
    std::vector<T> values;
    values.reserve(tasks.size());
    std::exception_ptr firstFailure;
    for (auto& task : tasks) {
        try {
            values.push_back(co_await task);
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    co_return values;
}

Task<void> whenAll(std::vector<Task<void>> tasks);

// A Task that has already completed, for operations that have nothing to wait for.
template <typename T> Task<std::decay_t<T>> completedTask(T&& value)
{
    Completer<std::decay_t<T>> completer;
    completer.complete(std::forward<T>(value));
    return completer.task();
}
Task<void> completedTask();

// A Task that has already failed.
template <typename T = void> Task<T> failedTask(std::exception_ptr failure)
{
    Completer<T> completer;
    completer.fail(std::move(failure));
    return completer.task();
}

namespace detail {

template <typename T> Task<T> Promise<T>::get_return_object()
{
    frame_->handle = std::coroutine_handle<Promise>::from_promise(*this);
    return Task<T>(state_);
}

inline Task<void> Promise<void>::get_return_object()
{
    frame_->handle = std::coroutine_handle<Promise>::from_promise(*this);
    return Task<void>(state_);
}

}  // namespace detail

}  // namespace kelvanto::runtime
