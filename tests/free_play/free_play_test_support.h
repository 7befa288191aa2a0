#pragma once
// The free play views on real parts: the seeded database file, the preferences file, the host's
// exports recorded, analytics recorded, and the app-wide holders in a scope of their own. Time
// comes from a manual clock: nothing delayed runs and no frame is drawn until the test says so.

#include "account_data/account_test_support.h"
#include "support/free_play_scope.h"
#include "support/mouse_events.h"

#include "runtime/ManualScheduler.h"
#include "screens/app/navigator_keys.h"
#include "services/analytics/analytics_controller.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/pressable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvanto::testing {

// The desktop layout's left pane: a navigator whose first page stands for the tab frame,
// registered as the app's left pane navigator while it lives.
class LeftPane {
public:
    explicit LeftPane(runtime::Scheduler& scheduler)
        : navigator(scheduler)
    {
        navigator.setBounds(0, 0, 375, 751);
        navigator.setInitialRoute(std::make_unique<ApplePageRoute>(std::make_unique<juce::Component>(), false));
        kelvanto_app::leftNavigator() = &navigator;
    }
    ~LeftPane() { kelvanto_app::leftNavigator() = nullptr; }

    // The top page when it is a `Screen`, else null.
    template <typename Screen> Screen* top() const
    {
        return navigator.topRoute() != nullptr ? dynamic_cast<Screen*>(&navigator.topRoute()->page()) : nullptr;
    }

    Navigator navigator;
};

class FreePlayTest : public AccountDataTest {
protected:
    void SetUp() override
    {
        AccountDataTest::SetUp();
        holders = std::make_unique<FreePlayScope>(manual);
        fake_host::reset();
    }

    void TearDown() override
    {
        settle();
        holders.reset();
        AccountDataTest::TearDown();
    }

    // Runs the posted work and the message thread's queue; no clock time passes.
    void settle()
    {
        pumpMessagesUntil([&] {
            manual.runUntilIdle();
            return true;
        });
        manual.runUntilIdle();
    }

    // Lets `duration` pass in frames of 16 ms.
    void runFor(runtime::Milliseconds duration)
    {
        const auto until = manual.now() + duration;
        while (manual.now() < until) {
            manual.advance(std::min(runtime::Milliseconds(16), until - manual.now()));
            manual.frame();
        }
        settle();
    }

    // Waits for the operation and gives its value; rethrows its failure.
    template <typename T> decltype(auto) awaitTask(const runtime::Task<T>& task)
    {
        if (!pumpMessagesUntil([&] {
                manual.runUntilIdle();
                return task.isDone();
            }))
            throw std::runtime_error("the operation did not complete");
        return task.result();
    }

    // The holders with the drum kit holder read from the database (the seeded kit).
    void useStoredDrumKit()
    {
        holders.reset();
        auto drumKit = awaitTask(DrumKitModel::create());
        holders = std::make_unique<FreePlayScope>(manual, drumKit);
    }

    // A press and release in the middle of the area.
    static void tap(Pressable& area)
    {
        const auto centre = area.getLocalBounds().getCentre().toFloat();
        area.mouseDown(mouseEventAt(area, centre));
        area.mouseUp(mouseEventAt(area, centre));
    }

    static std::vector<fake_host::Call> hostCalls(const std::string& name)
    {
        std::vector<fake_host::Call> matching;
        for (const auto& call : fake_host::calls())
            if (call.name == name)
                matching.push_back(call);
        return matching;
    }

    int eventCount(const std::string& name) const
    {
        int count = 0;
        for (const auto& event : events.events)
            count += event.name == name ? 1 : 0;
        return count;
    }

    runtime::ManualScheduler manual;
    runtime::ScopedTaskScheduler useManualClock{manual};
    analytics::RecordingAnalyticsSink events{analytics::AnalyticsController::instance().client()};
    std::unique_ptr<FreePlayScope> holders;
};

}  // namespace kelvanto::testing
