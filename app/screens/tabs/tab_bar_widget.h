#pragma once
// TabBarWidget: the tab frame: the bar with the four tabs at the bottom, and above it the screen
// of the selected tab. Only that screen exists; another tab's screen is made afresh when its tab
// is selected. It also runs the app-wide chores that need the window: free-play tracking that
// follows the app's lifecycle, the signed-in user's data fetch, replaying queued web requests
// whenever the network comes back, the web client's token headers and the tab pictures' preload.

#include "runtime/AppScope.h"
#include "runtime/Observable.h"
#include "screens/tabs/tab_bar_item.h"
#include "services/platform/app_lifecycle.h"
#include "services/api/offline_queue_trigger.h"
#include "services/platform/connectivity_monitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kelvanto {

class TabBarModel;
class UserModel;

struct TabBarServices {
    std::function<void()> startFreePlayTracking;
    std::function<void()> endActivityTracking;
    // Started only when a verified user is signed in.
    std::function<void()> fetchAllData;
    std::function<void()> syncFailedRequests;
    std::function<void()> getTokenHeaders;
    std::function<void(const juce::Component&)> loadDrumHeadImage;
    platform::ConnectivityMonitor* connectivity = nullptr;
    platform::AppLifecycle* lifecycle = nullptr;
    // The screen of a tab, for a verified user or not.
    std::function<std::unique_ptr<juce::Component>(TabBarItem, bool verifiedUser)> tabScreen;

    // The running app's services over the holders registered at `root`.
    static TabBarServices forApp(runtime::AppScope& root, platform::AppLifecycle& lifecycle);
};

class TabBarWidget : public juce::Component {
public:
    static constexpr int barHeight = 50;
    static constexpr int iconSize = 23;
    static constexpr int iconGap = 4;
    static inline const juce::Colour barBackground{0xFFF9F9F9};

    // Reads TabBarModel and UserModel from `root`, which must outlive the frame.
    TabBarWidget(runtime::AppScope& root, TabBarServices services);
    ~TabBarWidget() override;

    TabBarItem selectedTab() const;
    juce::Component* currentScreen() const { return screen_.get(); }
    // The rectangle of the bar item of a tab.
    juce::Rectangle<int> itemBounds(TabBarItem item) const;

    // A tap on tab `index`.
    void tapTab(int index);

    void resized() override;
    void paint(juce::Graphics& g) override;
    void parentHierarchyChanged() override;

private:
    class Bar;

    void rebuild();
    void showScreenOf(TabBarItem item, bool verifiedUser);
    void lifecycleChanged();
    void dependenciesChanged();

    TabBarModel& tabs_;
    UserModel& user_;
    TabBarServices services_;
    std::unique_ptr<Bar> bar_;
    std::unique_ptr<juce::Component> screen_;
    std::optional<TabBarItem> screenTab_;
    bool screenForVerifiedUser_ = false;
    double preloadedForScale_ = 0.0;
    std::unique_ptr<OfflineQueueTrigger> offlineQueue_;
    runtime::Subscription tabsListening_, userListening_, lifecycleListening_;
};

}  // namespace kelvanto
