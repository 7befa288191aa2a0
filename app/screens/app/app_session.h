#pragma once
// The running app inside the program's root view: it starts the app (platform services, the
// awaited start-up), registers the holders at the root and shows KelvantoApp, or, when start-up
// failed, a page with the failure's message (also logged). It owns the menu handler, whose
// debounce stamp starts with the session.

#include "runtime/AppScope.h"
#include "runtime/Task.h"
#include "screens/app/app_menu_actions.h"
#include "services/platform/app_lifecycle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class DeviceDetectedPresenter;
class MenuHandler;

namespace platform {
class DesktopPlatform;
}

class AppSession : public runtime::TaskOwner {
public:
    explicit AppSession(juce::Component& rootView);
    ~AppSession();

    // The library's one session, started in the program's root view; null before.
    static AppSession* running();
    static void startIn(juce::Component& rootView);

    MenuHandler& menuHandler() { return *menuHandler_; }
    // The page in the root view: KelvantoApp, the error page, or null while starting.
    juce::Component* content() const { return content_.get(); }
    // Completes when the window shows the app or the error page.
    runtime::Task<void> started() const { return started_; }

private:
    class LifecycleWatcher;

    runtime::Task<void> run();
    void show(std::unique_ptr<juce::Component> content);

    juce::Component& rootView_;
    std::unique_ptr<platform::DesktopPlatform> platform_;
    runtime::AppScope scope_;
    AppMenuActions menuActions_;
    std::unique_ptr<MenuHandler> menuHandler_;
    platform::AppLifecycle lifecycle_;
    std::unique_ptr<LifecycleWatcher> lifecycleWatcher_;
    std::unique_ptr<juce::Component> content_;
    std::unique_ptr<DeviceDetectedPresenter> newKitPresenter_;
    runtime::Task<void> started_;
};

}  // namespace kelvanto
