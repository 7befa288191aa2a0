#pragma once
// The app's lifecycle on the desktop: resumed while the window is the active window, inactive
// while another window is, hidden while the window is minimised. Observers are told on each
// change of state.

#include "runtime/Observable.h"

namespace kelvanto::platform {

enum class AppLifecycleState { resumed, inactive, hidden };

class AppLifecycle : public runtime::Observable {
public:
    AppLifecycleState state() const { return state_; }

    // Records the state; notifies when it changed.
    void setState(AppLifecycleState state)
    {
        if (state == state_)
            return;
        state_ = state;
        notifyListeners();
    }

private:
    AppLifecycleState state_ = AppLifecycleState::resumed;
};

}  // namespace kelvanto::platform
