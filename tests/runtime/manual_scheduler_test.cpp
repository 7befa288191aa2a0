/*
 * Drives a hand-stepped scheduler through its clock, its frame step and its queue shared between
 * threads, where time stands still until a test calls advance(). Delayed work falls due as the
 * clock moves, while work for the next frame waits for frame(). Each test queues closures that
 * record into its locals, steps the scheduler and then checks what ran, in what order and on which
 * thread.
 */
#include "runtime/ManualScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using kelvanto::runtime::ManualScheduler;
using kelvanto::runtime::Milliseconds;

TEST(ManualScheduler, DelayedWorkRunsInDueOrderOnlyWhenTheClockPassesIt)
{
    ManualScheduler scheduler;
    std::vector<std::string> ran;
    scheduler.postAfter(Milliseconds(300), [&] { ran.push_back("300"); });
    scheduler.postAfter(Milliseconds(100), [&] {
        ran.push_back("100 at " + std::to_string(scheduler.now().count()));
        scheduler.post([&] { ran.push_back("posted by 100"); });
    });
    scheduler.postAfter(Milliseconds(100), [&] { ran.push_back("second 100"); });

    scheduler.advance(Milliseconds(99));
    EXPECT_TRUE(ran.empty());
    scheduler.advance(Milliseconds(1));
    // The plain post lands between two items due at the same 100 ms, so the queue is drained after
    // each delayed item, not after the whole batch.
    EXPECT_EQ(ran, (std::vector<std::string>{"100 at 100", "posted by 100", "second 100"}));
    scheduler.advance(Milliseconds(500));
    EXPECT_EQ(ran.back(), "300");
    EXPECT_EQ(scheduler.now(), Milliseconds(600));
}

TEST(ManualScheduler, CancelledWorkNeverRuns)
{
    ManualScheduler scheduler;
    bool delayedRan = false;
    bool frameRan = false;
    auto delayed = scheduler.postAfter(Milliseconds(10), [&] { delayedRan = true; });
    auto afterFrame = scheduler.postAfterNextFrame([&] { frameRan = true; });
    delayed.cancel();
    afterFrame.cancel();
    // A cancelled item leaves the count at once, before any time passes.
    EXPECT_EQ(scheduler.pendingDelayedCount(), 0u);
    scheduler.advance(Milliseconds(20));
    scheduler.frame();
    EXPECT_FALSE(delayedRan);
    EXPECT_FALSE(frameRan);
}

TEST(ManualScheduler, AfterNextFrameWaitsForTheFrameAndRunsAfterFrameListeners)
{
    ManualScheduler scheduler;
    std::vector<std::string> ran;
    auto listener = scheduler.onEveryFrame([&](Milliseconds) { ran.push_back("tick"); });
    scheduler.postAfterNextFrame([&] { ran.push_back("after frame"); });
    scheduler.runUntilIdle();
    EXPECT_TRUE(ran.empty());
    scheduler.frame();
    listener.cancel();
    // With the listener cancelled, this second frame adds no tick, and the after-frame work does
    // not repeat because it runs once.
    scheduler.frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"tick", "after frame"}));
}

TEST(ManualScheduler, WorkPostedFromOtherThreadsRunsOnTheThreadThatDrainsTheQueue)
{
    // Workers post their results while the test's thread keeps draining, as a worker finishing an
    // image does while the test pumps the scheduler.
    ManualScheduler scheduler;
    constexpr int workerCount = 3;
    constexpr int postsPerWorker = 4000;
    const auto drainingThread = std::this_thread::get_id();
    int ran = 0;
    int delayedRan = 0;
    int ranElsewhere = 0;
    const auto countOn = [&](int& counter) {
        if (std::this_thread::get_id() != drainingThread)
            ++ranElsewhere;
        ++counter;
    };

    std::atomic<int> finishedWorkers{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < workerCount; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < postsPerWorker; ++i) {
                scheduler.post([&] { countOn(ran); });
                scheduler.postAfter(Milliseconds(i % 50), [&] { countOn(delayedRan); });
            }
            ++finishedWorkers;
        });
    // Advancing by zero runs whatever is due without moving the clock, so the delays of 1 to 49 ms
    // stay queued.
    while (finishedWorkers.load() < workerCount)
        scheduler.advance(Milliseconds(0));
    for (auto& worker : workers)
        worker.join();

    // The clock still reads 0 and the longest delay is 49 ms, so this step makes everything left
    // due.
    scheduler.advance(Milliseconds(50));
    EXPECT_EQ(ran, workerCount * postsPerWorker);
    EXPECT_EQ(delayedRan, workerCount * postsPerWorker);
    EXPECT_EQ(ranElsewhere, 0);
    EXPECT_EQ(scheduler.pendingDelayedCount(), 0u);
}

}  // namespace
