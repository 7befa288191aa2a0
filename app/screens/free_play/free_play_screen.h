#pragma once
// FreePlayScreen: the desktop's right pane, where the player simply plays the selected kit: the
// kit's title, the connection status button and the kit picture (faded around a preset change),
// as wide as the pane but never wider than 750 points. Every note keeps the screen awake, and a
// signed-in player who starts with no device connected is offered the connection screens once.

#include "runtime/AppScope.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "utils/lifetime/alive_token.h"
#include "widgets/page_scaffold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace kelvanto {

class ConnectionButtonWidget;
class DrumKitLoadingWidget;
class DrumKitModel;
class NotesModel;
class SensorsModel;
class WakeLockHandler;

class FreePlayScreen : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr int leftPaneAndDivider = 376;
    static constexpr double pictureWidth = 455.0;
    static constexpr double widestPicture = 750.0;
    static constexpr int topGap = 42;
    static constexpr int titleHeight = 72;
    static constexpr int titleMargin = 92;
    static constexpr int buttonBoxWidth = 375;
    static constexpr int buttonMargin = 20;

    // The kit picture's scale in a window `windowWidth` points wide: the pane's width over the
    // picture's, up to 750 / 455.
    static double kitScale(double windowWidth);

    // The holders come from `scope`; `scope` and `scheduler` must outlive the pane. Notes renew
    // `wakeLock` (the app's handler when none is given).
    FreePlayScreen(runtime::AppScope& scope, runtime::Scheduler& scheduler, WakeLockHandler* wakeLock = nullptr);
    ~FreePlayScreen() override;

    // "<name> Kit", or "Preset Kit" without a selected kit.
    juce::String title() const;
    // Where the title's text sits in the band at the top, in the pane's coordinates.
    juce::Rectangle<int> titleTextBounds() const;
    // The box the connection button may fill (its wide card), in the pane's coordinates.
    juce::Rectangle<int> connectionButtonBox() const;
    // The title is written at the top only where it clears the connection button's box; elsewhere
    // the kit's name is written once, below the kit picture.
    bool showsTitleAtTop() const;
    // The notifications of the notes holder that came with a last note.
    int64_t noteCount() const { return noteCount_; }
    double currentKitScale() const { return kitScale_; }
    ConnectionButtonWidget& connectionButton() { return *connectionButton_; }
    // The kit button's action: the preset grid for a verified account, else the sign-up screen,
    // each over the window; ends when that screen has closed. The desktop pane shows no such
    // button (its left pane holds the grid), so only callers that offer one use it.
    runtime::Task<void> editKitPressed();
    DrumKitLoadingWidget* kitView() const { return kitView_.get(); }

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    class Body;

    runtime::Task<void> offerConnectionScreens();
    void notesChanged();
    void layOut();
    juce::Rectangle<int> titleArea() const;
    // Builds the kit view for the current width; while a preset change runs the old view stays,
    // so that its fade can finish the change.
    void updateKitView();

    runtime::AppScope& scope_;
    runtime::Scheduler& scheduler_;
    WakeLockHandler* wakeLock_;
    SensorsModel& sensors_;
    NotesModel& notes_;
    DrumKitModel& drumKit_;
    int64_t noteCount_ = 0;
    double kitScale_ = 1.0;
    Body* body_;
    PageScaffold scaffold_;
    std::unique_ptr<ConnectionButtonWidget> connectionButton_;
    std::unique_ptr<DrumKitLoadingWidget> kitView_;
    runtime::Subscription noteListener_;
    runtime::Subscription drumKitListener_;
    AliveToken alive_;
};

}  // namespace kelvanto
