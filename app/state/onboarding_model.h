#pragma once
// OnboardingModel: how far the first-run flow has got. The flags only ever go from false to true
// and are not stored.

#include "runtime/Observable.h"

namespace kelvanto {

class OnboardingModel final : public runtime::Observable {
public:
    bool startedPresentingOnboarding() const { return startedPresentingOnboarding_; }
    bool finishedAuthOnboarding() const { return finishedAuthOnboarding_; }
    bool finishedPresentingOnboarding() const { return finishedPresentingOnboarding_; }

    // Marks the connection screen as chosen for the onboarding. Nobody is told: the presenter
    // only reads the flag to refuse a second presentation.
    void startPresentingOnboarding() { startedPresentingOnboarding_ = true; }

    void finishAuthOnboarding()
    {
        finishedAuthOnboarding_ = true;
        notifyListeners();
    }

    void finishPresentingOnboarding()
    {
        finishedPresentingOnboarding_ = true;
        notifyListeners();
    }

private:
    bool startedPresentingOnboarding_ = false;
    bool finishedAuthOnboarding_ = false;
    bool finishedPresentingOnboarding_ = false;
};

}  // namespace kelvanto
