// The task type: chains that complete, fail and are abandoned, ordering on the scheduler, and the
// manual clock driving delays and frames.
#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <string>
#include <vector>

using namespace kelvanto::runtime;
using namespace std::chrono_literals;

namespace {

// Runs coroutine tasks against a hand-driven scheduler and checks when they start, suspend, fail
// and are abandoned. The fixture installs the scheduler for each of its tests, so a suspended
// coroutine moves on only when the test calls runUntilIdle, advance or frame. The coroutines
// append to one log, and its content and order are the evidence. Completers supply results from
// outside, and a screen that owns its operations shows what becomes of waiting code when the owner
// dies. The last test does without the fixture and resumes on the real JUCE message thread.
class TaskTest : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    // Declared after the scheduler it refers to, so it is destroyed first and the scheduler
    // outlives its installation.
    ScopedTaskScheduler installed{scheduler};
    std::vector<std::string> log;
};

// The body runs during the call up to the first unfinished await. The task is taken by value and
// lives in the frame, while the log is a reference and must outlive the coroutine.
Task<int> addOne(Task<int> input, std::vector<std::string>& log)
{
    log.push_back("addOne starts");
    const int value = co_await input;
    log.push_back("addOne resumed with " + std::to_string(value));
    co_return value + 1;
}

Task<std::string> describe(Task<int> input, std::vector<std::string>& log)
{
    const int value = co_await addOne(std::move(input), log);
    log.push_back("describe resumed");
    co_return "value " + std::to_string(value);
}

TEST_F(TaskTest, ChainStartsAtOnceAndResumesOnlyThroughTheScheduler)
{
    Completer<int> source;
    Task<std::string> chain = describe(source.task(), log);
    EXPECT_EQ(log, std::vector<std::string>{"addOne starts"});

    // The resumption is only queued here, so the waiting code can't run in the middle of the
    // caller that completes the source.
    source.complete(41);
    EXPECT_FALSE(chain.isDone()) << "completing must not resume awaiting code inside complete()";
    EXPECT_EQ(log.size(), 1u);

    // One run carries the whole chain: addOne returns 41 + 1 = 42, its completion wakes describe,
    // and describe builds "value 42".
    scheduler.runUntilIdle();
    ASSERT_TRUE(chain.isDone());
    EXPECT_EQ(chain.result(), "value 42");
    EXPECT_EQ(log, (std::vector<std::string>{"addOne starts", "addOne resumed with 41", "describe resumed"}));
}

TEST_F(TaskTest, AwaitingACompletedTaskDoesNotSuspend)
{
    // The scheduler is not run in this test. Awaiting the finished input goes straight on, addOne
    // ends with 1 + 1 = 2, and describe then finds it finished as well.
    Task<std::string> chain = describe(completedTask(1), log);
    EXPECT_TRUE(chain.isDone());
    EXPECT_EQ(chain.result(), "value 2");
}

Task<int> failingStep(bool failWithWebError)
{
    // The wait makes the failure arise in a resumed frame rather than during the first call.
    co_await delay(10ms);
    if (failWithWebError)
        throw ErrorResponse("wrong-password");
    throw Error(ErrorKind::database, "UNIQUE constraint failed: users.id");
}

Task<int> sequence(bool failWithWebError, std::vector<std::string>& log)
{
    log.push_back("step 1");
    const int value = co_await failingStep(failWithWebError);
    log.push_back("step 3");  // never reached
    co_return value;
}

TEST_F(TaskTest, FirstFailureEndsTheSequenceAndReachesTheCallerUnchanged)
{
    struct Case {
        bool webError;
        ErrorKind kind;
        std::string text;
    };
    for (const Case& c : {Case{true, ErrorKind::webService, "wrong-password"},
                          Case{false, ErrorKind::database, "UNIQUE constraint failed: users.id"}}) {
        log.clear();
        Task<int> task = sequence(c.webError, log);
        // Exactly the length of the delay: a wait that falls due at the new time is resumed too.
        scheduler.advance(10ms);
        ASSERT_TRUE(task.hasFailed());
        EXPECT_EQ(log, std::vector<std::string>{"step 1"});
        try {
            // Reading a failed task rethrows its exception. The handler entered shows whether the
            // type survived the way through failingStep and sequence.
            task.result();
            FAIL() << "result() must rethrow";
        } catch (const ErrorResponse& e) {
            EXPECT_TRUE(c.webError);
            EXPECT_EQ(e.message(), c.text);
            EXPECT_FALSE(e.isNetworkIssue());
        } catch (const Error& e) {
            EXPECT_FALSE(c.webError);
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

TEST_F(TaskTest, ErrorResponseForNoResponseIsNetworkIssue)
{
    const ErrorResponse offline = ErrorResponse::networkIssue();
    EXPECT_EQ(offline.message(), "network-issue");
    EXPECT_TRUE(offline.isNetworkIssue());
    EXPECT_EQ(offline.kind(), ErrorKind::webService);

    // Built from a text alone, the error has no response; built from a status and a body, it gives
    // that status back.
    const HttpClientError noAnswer("connection refused");
    EXPECT_FALSE(noAnswer.hasResponse());
    const HttpClientError answered(403, R"({"message":"token-expired","status":403})");
    EXPECT_EQ(answered.status(), 403);
    EXPECT_EQ(answered.kind(), ErrorKind::httpClient);
}

// Counts its destruction, to show that an abandoned frame's locals are destroyed.
struct Guard {
    // A reference to the test's counter, because the count is read after the frame holding the
    // guard is gone.
    int& destroyed;
    ~Guard() { ++destroyed; }
};

class Screen : public TaskOwner {
public:
    explicit Screen(std::vector<std::string>& log)
        : log_(log)
    {
    }

    Task<int> load(Task<int> data, int& guardsDestroyed)
    {
        // Placed before the await so that it is alive in the suspended frame. It is counted once,
        // whether the frame finishes or is abandoned.
        Guard guard{guardsDestroyed};
        const int value = co_await data;
        log_.push_back("screen shows " + std::to_string(value));  // would touch a dead screen
        co_return value;
    }

    Task<void> waitThenShow()
    {
        co_await delay(300ms);
        log_.push_back("shown after delay");
    }

    Task<void> closeItselfThenWait(std::unique_ptr<Screen>& holder)
    {
        // The screen is destroyed here, so no member may be used from this line on. The holder
        // itself is the caller's variable and stays valid.
        holder.reset();  // the screen goes away while this operation is running
        co_await delay(1ms);
        log_.push_back("still running after close");
    }

private:
    std::vector<std::string>& log_;
};

// A free function that the screen does not own, so it survives the screen and sees the abandonment
// as an error of its own kind.
Task<std::string> caller(Task<int> screenLoad)
{
    try {
        co_await screenLoad;
        co_return "completed";
    } catch (const Error& e) {
        co_return e.kind() == ErrorKind::abandoned ? "abandoned" : "other failure";
    }
}

TEST_F(TaskTest, OwnerGoingAwayAbandonsItsWaitingOperations)
{
    Completer<int> data;
    int guardsDestroyed = 0;
    auto screen = std::make_unique<Screen>(log);
    Task<int> load = screen->load(data.task(), guardsDestroyed);
    Task<std::string> outside = caller(load);
    Task<void> delayed = screen->waitThenShow();
    // Only waitThenShow waits for the clock; load waits for the completer and adds nothing to this
    // count.
    EXPECT_EQ(scheduler.pendingDelayedCount(), 1u);

    screen.reset();
    EXPECT_EQ(guardsDestroyed, 1) << "the frame's locals are destroyed with the owner";
    EXPECT_EQ(scheduler.pendingDelayedCount(), 0u) << "the delay of an abandoned frame is cancelled";

    // Both events the dead operations waited for now happen, 1 s being well past the 300 ms delay.
    // The same scheduler run lets the outside caller finish.
    data.complete(7);
    scheduler.advance(1s);
    EXPECT_TRUE(log.empty()) << "no step of an abandoned operation runs";
    ASSERT_TRUE(outside.isDone());
    EXPECT_EQ(outside.result(), "abandoned");
    EXPECT_TRUE(delayed.hasFailed());
}

TEST_F(TaskTest, OwnerDestroyedFromInsideItsRunningOperationEndsItAtTheNextWait)
{
    auto screen = std::make_unique<Screen>(log);
    // The coroutine empties this very variable before the call returns, so it is null without a
    // scheduler run.
    Task<void> task = screen->closeItselfThenWait(screen);
    EXPECT_EQ(screen, nullptr);
    scheduler.advance(10ms);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(task.isDone());
    EXPECT_TRUE(task.hasFailed());
}

TEST_F(TaskTest, OperationsOfAnOwnerThatStaysFinishNormally)
{
    Completer<int> data;
    int guardsDestroyed = 0;
    Screen screen(log);
    Task<int> load = screen.load(data.task(), guardsDestroyed);
    data.complete(3);
    scheduler.runUntilIdle();
    EXPECT_EQ(load.result(), 3);
    EXPECT_EQ(log, std::vector<std::string>{"screen shows 3"});
    EXPECT_EQ(guardsDestroyed, 1);
}

// The name is taken by value because the string made from a literal dies with the calling
// expression, long before the coroutine resumes.
Task<void> record(Task<int> input, std::string name, std::vector<std::string>& log)
{
    const int value = co_await input;
    log.push_back(name + " " + std::to_string(value));
}

TEST_F(TaskTest, WaitersResumeInTheOrderTheyStartedWaitingAndCompletionsInOrder)
{
    Completer<int> first;
    Completer<int> second;
    Task<int> shared = first.task();
    Task<void> a = record(second.task(), "a", log);
    Task<void> b = record(shared, "b", log);
    Task<void> c = record(shared, "c", log);

    // Although a began waiting first, it comes last: the first completion wakes b and then c, in
    // their waiting order, and the second wakes a.
    first.complete(1);
    second.complete(2);
    scheduler.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"b 1", "c 1", "a 2"}));
}

TEST_F(TaskTest, ManualClockDrivesDelaysAndFramesWithoutSleeping)
{
    // The lambda captures nothing and gets the log as a parameter, since captures would live in
    // the closure and not in the coroutine's frame.
    auto sequenceOfWaits = [](std::vector<std::string>& steps) -> Task<void> {
        co_await delay(300ms);
        steps.push_back("after 300 ms");
        co_await afterNextFrame();
        steps.push_back("after frame");
    };
    Task<void> task = sequenceOfWaits(log);
    scheduler.advance(299ms);
    EXPECT_TRUE(log.empty());
    scheduler.advance(1ms);
    EXPECT_EQ(log, std::vector<std::string>{"after 300 ms"});
    scheduler.advance(1s);
    EXPECT_EQ(log.size(), 1u) << "time alone does not draw a frame";
    scheduler.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"after 300 ms", "after frame"}));
    EXPECT_TRUE(task.isDone());
}

TEST_F(TaskTest, WhenAllGivesValuesInListOrderOrTheFirstFailureAfterAllSettle)
{
    Completer<int> slow;
    Completer<int> fast;
    Task<std::vector<int>> all = whenAll(std::vector<Task<int>>{slow.task(), fast.task()});
    // The second entry finishes first, yet its value stays second in the result.
    fast.complete(2);
    scheduler.runUntilIdle();
    EXPECT_FALSE(all.isDone());
    slow.complete(1);
    scheduler.runUntilIdle();
    EXPECT_EQ(all.result(), (std::vector<int>{1, 2}));

    Completer<void> a, b, c;
    Task<void> failing = whenAll(std::vector<Task<void>>{a.task(), b.task(), c.task()});
    // The later entry fails earlier, but "second" is reported: the list order picks the failure,
    // not the time.
    c.fail(Error(ErrorKind::database, "third"));
    b.fail(Error(ErrorKind::database, "second"));
    scheduler.runUntilIdle();
    EXPECT_FALSE(failing.isDone()) << "waits for every operation";
    a.complete();
    scheduler.runUntilIdle();
    ASSERT_TRUE(failing.hasFailed());
    EXPECT_EQ(describeFailure(failing.failure()), "second");
}

TEST_F(TaskTest, DroppedCompleterFailsItsTaskAsAbandonedAndCompletesOnlyOnce)
{
    Task<int> orphan;
    {
        // The completer leaves its scope without a result, and that alone fails the task taken
        // from it.
        Completer<int> completer;
        orphan = completer.task();
    }
    ASSERT_TRUE(orphan.hasFailed());

    Completer<int> once;
    EXPECT_TRUE(once.complete(1));
    EXPECT_FALSE(once.complete(2));
    EXPECT_FALSE(once.fail(Error(ErrorKind::other, "late")));
    EXPECT_EQ(once.task().result(), 1);
}

TEST_F(TaskTest, MoveOnlyValuesAreHandedOver)
{
    auto make = []() -> Task<std::unique_ptr<int>> { co_return std::make_unique<int>(5); };
    // The pointer can't be copied, so the await has to move it out of the task. Both lambdas
    // finish within the call, which is why no scheduler run is needed.
    auto take = [&make]() -> Task<int> {
        std::unique_ptr<int> value = co_await make();
        co_return *value;
    };
    EXPECT_EQ(take().result(), 5);
}

TEST(TaskOnMessageThread, ChainsResumeOnTheJuceMessageThreadByDefault)
{
    auto wait = []() -> Task<bool> {
        co_await delay(5ms);
        co_return juce::MessageManager::getInstance()->isThisTheMessageThread();
    };
    Task<bool> task = wait();
    // The delay can end only while messages are being dispatched, so the test pumps them itself
    // until the task is done.
    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return task.isDone(); }));
    EXPECT_TRUE(task.result());
}

}  // namespace
