// Observable: synchronous notification in order, and listeners that change the list or destroy
// the holder while it notifies.
#include "runtime/Observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kelvanto::runtime;

namespace {

// Minimal holder for these tests. The value is raised before notifyListeners(), so a listener that
// reads it during the call sees the new number, not the old one.
class Counter : public Observable {
public:
    void increment()
    {
        ++value;
        notifyListeners();
    }
    int value = 0;
};

TEST(ObservableTest, NotifiesEveryListenerSynchronouslyInOrderAfterEachChange)
{
    Counter counter;
    std::vector<std::string> calls;
    Subscription first = counter.addListener([&] { calls.push_back("first saw " + std::to_string(counter.value)); });
    Subscription second = counter.addListener([&] { calls.push_back("second saw " + std::to_string(counter.value)); });

    counter.increment();
    EXPECT_EQ(calls, (std::vector<std::string>{"first saw 1", "second saw 1"}));

    // Resetting the Subscription removes its listener. The next increment therefore adds one entry
    // instead of two, which gives 2 + 1 = 3 below.
    first.reset();
    counter.increment();
    EXPECT_EQ(calls.back(), "second saw 2");
    EXPECT_EQ(calls.size(), 3u);
}

TEST(ObservableTest, ListenersChangedDuringNotificationTakeEffectAsDocumented)
{
    Counter counter;
    std::vector<std::string> calls;
    Subscription second;
    Subscription added;
    // Registered ahead of "second", so it runs first and can drop that listener before its turn
    // comes.
    Subscription first = counter.addListener([&] {
        calls.push_back("first");
        second.reset();  // removed before its turn: not called
        // Registers once only: on the second increment the listener is already active, and that
        // round yields "first", "added".
        if (!added.isActive())
            added = counter.addListener([&] { calls.push_back("added"); });  // from the next change on
    });
    second = counter.addListener([&] { calls.push_back("second"); });

    counter.increment();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    counter.increment();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(ObservableTest, HolderDestroyedByAListenerStopsNotificationAndSubscriptionsOutliveIt)
{
    auto counter = std::make_unique<Counter>();
    int laterCalls = 0;
    // The callback destroys the holder while its own increment() is still on the stack, so neither
    // increment() nor notifyListeners() may touch a member once a listener has done this.
    Subscription killer = counter->addListener([&] { counter.reset(); });
    Subscription later = counter->addListener([&] { ++laterCalls; });

    counter->increment();
    EXPECT_EQ(counter, nullptr);
    EXPECT_EQ(laterCalls, 0);
    killer.reset();  // the holder is gone; removing must be harmless
    later.reset();
}

}  // namespace
