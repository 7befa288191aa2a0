#pragma once
// The app's root holders on the manual clock, with the tab frame's services: the chores recorded,
// no web service (every activity report fails, as offline) and a titled page for a verified
// user's Free Play tab.

#include "runtime/AppScope.h"
#include "runtime/ManualScheduler.h"
#include "screens/app/titled_page.h"
#include "screens/tabs/tab_bar_widget.h"
#include "services/platform/app_lifecycle.h"
#include "services/platform/connectivity_monitor.h"
#include "state/activity_model.h"
#include "state/course_model.h"
#include "state/onboarding_model.h"
#include "state/tab_bar_model.h"
#include "state/user_model.h"
#include "utils/time/wall_clock.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto::testing {

struct RootWorld {
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped{clock};
    platform::ManualWallClock wallClock{platform::Instant{std::chrono::milliseconds(1'797'000'000'000)}};
    runtime::AppScope root;
    platform::AppLifecycle lifecycle;
    platform::FakeConnectivityMonitor connectivity{platform::Connectivity::connected};
    std::vector<std::string> chores;
    UserModel& user;
    TabBarModel& tabs;

    explicit RootWorld(std::optional<User> signedIn = std::nullopt)
        : user(root.add(std::make_shared<UserModel>(std::move(signedIn)))),
          tabs(root.add(std::make_shared<TabBarModel>()))
    {
        root.add(std::make_shared<OnboardingModel>());
        root.add(std::make_shared<CourseModel>());
        // No web service here: every activity report fails, as offline.
        root.add(std::make_shared<ActivityModel>(ActivityModel::Dependencies{
            .clock = wallClock,
            .scheduler = clock,
            .timeZoneName = [] { return runtime::completedTask(std::string("UTC")); },
            .fetchReport =
                [](const ActivityReportRequest&) {
                    return runtime::failedTask<TrackingResponse>(
                        std::make_exception_ptr(runtime::Error(runtime::ErrorKind::webService, "network-issue")));
                },
        }));
    }

    TabBarServices services()
    {
        auto services = TabBarServices::forApp(root, lifecycle);
        services.startFreePlayTracking = [this] { chores.push_back("startFreePlayTracking"); };
        services.endActivityTracking = [this] { chores.push_back("endActivityTracking"); };
        services.fetchAllData = [this] { chores.push_back("fetchAllData"); };
        services.syncFailedRequests = [this] { chores.push_back("syncFailedRequests"); };
        services.getTokenHeaders = [this] { chores.push_back("getTokenHeaders"); };
        services.loadDrumHeadImage = [](const juce::Component&) {};
        services.connectivity = &connectivity;
        // A verified user's Free Play tab is the preset grid, which needs the kit holders that
        // this world does not register: a titled page stands in for it.
        services.tabScreen = [appScreens = services.tabScreen](TabBarItem item,
                                                               bool verifiedUser) -> std::unique_ptr<juce::Component> {
            if (item == TabBarItem::freeplay && verifiedUser)
                return makeTitledPage("freePlay", "Free Play");
            return appScreens(item, verifiedUser);
        };
        return services;
    }

    void settle()
    {
        for (int i = 0; i < 40; ++i) {
            clock.advance(std::chrono::milliseconds(16));
            clock.frame();
        }
    }

    int count(const std::string& chore) const { return static_cast<int>(std::count(chores.begin(), chores.end(), chore)); }
};

}  // namespace kelvanto::testing
