#pragma once
// KelvantoApp: the root view of the app: the root navigator (the whole window) whose first page is
// the desktop home: the left pane, exactly 375 points wide, with its own navigator showing the tab
// frame; a 1-point divider; and the free play pane filling the rest. The row is built once and
// lives as long as the app: a resize only lays it out again, so the left pane's pages and the free
// play pane keep their state. A click that brings the keyboard back to the window leaves the focus
// on the control it chose (ClickFocusKeeper).

#include "runtime/AppScope.h"
#include "runtime/Observable.h"
#include "screens/tabs/tab_bar_widget.h"
#include "widgets/click_focus_keeper.h"
#include "widgets/navigation/navigator.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kelvanto {

namespace platform {
class PreferenceStore;
}

class DesktopHome : public juce::Component {
public:
    static constexpr int leftPaneWidth = 375;
    static constexpr int dividerWidth = 1;
    static inline const juce::Colour dividerColour{Theme::lineGrey};

    DesktopHome(runtime::AppScope& root, TabBarServices tabBarServices, std::unique_ptr<juce::Component> freePlayPane,
                runtime::Scheduler& scheduler);
    ~DesktopHome() override;

    Navigator& leftNavigator() { return *left_; }
    juce::Component& freePlayPane() { return *freePlay_; }
    TabBarWidget& tabBar() { return *tabBar_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void rebuild();
    void layOut();

    runtime::AppScope& root_;
    std::unique_ptr<Navigator> left_;
    TabBarWidget* tabBar_ = nullptr;
    std::unique_ptr<juce::Component> freePlay_;
    runtime::Subscription onboardingListening_;
};

class KelvantoApp : public juce::Component {
public:
    // The app's root over the holders registered at `root`; the preference store is start-up's.
    KelvantoApp(runtime::AppScope& root, platform::PreferenceStore* preferences, TabBarServices tabBarServices,
                std::unique_ptr<juce::Component> freePlayPane, runtime::Scheduler& scheduler);
    ~KelvantoApp() override;

    Navigator& rootNavigator() { return *navigator_; }
    DesktopHome& home() { return *home_; }
    platform::PreferenceStore* preferences() const { return preferences_; }

    void resized() override;
    // Logs the first painted frame once (start-up time is measured up to it).
    void paintOverChildren(juce::Graphics& g) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    // The message shown when the web service no longer accepts the sign-in and the app signed out.
    static constexpr const char* signInEndedMessage = "You have been logged out. Please log in again to use your account.";

    // The short message shown when no program opened a link.
    static juce::String linkNotOpenedMessage(const std::string& url);

    // The free play pane until the free play screen exists: a page with its title.
    static std::unique_ptr<juce::Component> makeFreePlayPane();

private:
    platform::PreferenceStore* preferences_;
    std::unique_ptr<Navigator> navigator_;
    DesktopHome* home_ = nullptr;
    bool painted_ = false;
    ClickFocusKeeper clickFocus_{*this};
};

}  // namespace kelvanto
