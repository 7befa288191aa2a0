#pragma once
// SettingsLeaveGuard: the way a kit settings page is left. Once the page is on a navigator, the
// guard sits on the page's route: leaving (the back control, Escape) after a change shows the
// apply dialog and closes the page once the dialog is gone; without a change the page closes at
// once.

#include "runtime/Task.h"
#include "widgets/dialogs/dialog_content.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kelvanto {

class Route;

class SettingsLeaveGuard : public juce::ComponentListener, public runtime::TaskOwner {
public:
    SettingsLeaveGuard(juce::Component& page, std::function<bool()> hasChanges,
                       std::function<std::unique_ptr<DialogContent>()> makeDialog);
    ~SettingsLeaveGuard() override;

    bool isShowingDialog() const { return showingDialog_; }

    void componentParentHierarchyChanged(juce::Component& component) override;

private:
    void attachToRoute();
    bool allowLeaving();
    runtime::Task<void> leaveThroughDialog();

    juce::Component& page_;
    std::function<bool()> hasChanges_;
    std::function<std::unique_ptr<DialogContent>()> makeDialog_;
    Route* route_ = nullptr;
    bool showingDialog_ = false;
};

}  // namespace kelvanto
