#pragma once
// AssignmentFlowScreen: the assignment of one kit part to the electronic kit's pads, zone by zone:
// the zone to strike (highlighted on the enlarged part), the strikes counted so far, a wrong
// strike with its Reset, and the part's completion. Every stroke from a device counts as a strike;
// strokes the app plays itself (a press on the picture) do not. Leaving before the part is
// assigned asks first (ExitConfigurationDialog); once it is assigned, the page simply closes.

#include "runtime/AnimationController.h"
#include "runtime/Task.h"
#include "screens/electronic_drum_kit/electronic_kit_holders.h"
#include "widgets/assignment/assignment_pager_widget.h"
#include "widgets/kelvanto_button.h"
#include "widgets/page_scaffold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class Route;

class AssignmentFlowScreen : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr runtime::Milliseconds pauseDuration{300};
    static constexpr const char* barTag = "handedness";

    AssignmentFlowScreen(ElectronicKitHolders holders, juce::String title);
    AssignmentFlowScreen(ElectronicKitHolders holders, juce::String title, runtime::Scheduler& scheduler);
    ~AssignmentFlowScreen() override;

    // The enlarged part's picture scale: 2 for the kick, the low floor tom and the ride, else 2.5.
    static double pictureScaleFor(const AssignmentDrumKit& part);

    // A request to leave (the back control, Escape): the exit dialog while the part is not
    // assigned, else the page closes. Shows nothing while the dialog is already up.
    void requestClose();
    // "Exit" in the exit dialog: the pause runs back, then after the next frame the host leaves
    // its assignment mode and the page closes.
    runtime::Task<void> exitConfiguration();

    const runtime::AnimationController& pause() const { return pause_; }
    PageScaffold& scaffold() const { return *scaffold_; }
    AssignmentPagerWidget* pager() const;
    // The kit picture in the circle; null without a selected part.
    DrumKitWidget* picture() const;
    // The button under the pager: "Continue", the primary "Reset" after a wrong strike, or null
    // when the plain "Reset" link shows.
    KelvantoButton* actionButton() const;
    juce::Component* resetLink() const;
    juce::String titleText() const;
    juce::String messageText() const;

    void resized() override;
    void parentHierarchyChanged() override;

private:
    class Card;

    void rebuild();
    void notesChanged();
    void guardRoute();

    ElectronicKitHolders holders_;
    runtime::Scheduler& scheduler_;
    runtime::AnimationController pause_;
    Card* card_ = nullptr;
    std::unique_ptr<PageScaffold> scaffold_;
    uint64_t seenNoteSequence_ = 0;
    bool showingExitDialog_ = false;
    Route* guardedRoute_ = nullptr;
    runtime::ScheduledWork pauseStart_;
    runtime::Subscription pauseTick_;
    runtime::Subscription notesListener_;
    runtime::Subscription modelListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvanto
