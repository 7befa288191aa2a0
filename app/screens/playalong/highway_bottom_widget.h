#pragma once
// HighwayBottomWidget: the foot of the play-along's left pane: the kit picture (scale 0.7, the
// player may strike it), the song scrubber and, in practice, the transport row. It also opens the
// pause dialog whenever a performance pauses (one at a time, never once it has finished), closes
// it whenever the song goes on, and carries out its Resume, Restart and Quit.

#include "runtime/Task.h"
#include "screens/playalong/play_along_holders.h"
#include "screens/playalong/playback_controls.h"
#include "screens/playalong/playback_metronome_control.h"
#include "widgets/dialogs/dialog_content.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kelvanto {

class DrumKitWidget;

class HighwayBottomWidget : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr float kitScale = 0.7f;
    static constexpr float kitAreaHeight = 299.0f * kitScale;
    static constexpr float controlsGap = 8.0f;
    static constexpr float bottomGap = 32.0f;

    struct Actions {
        // Opens the tempo or volume sheet in the left pane's navigator.
        std::function<void()> openTempoSheet;
        std::function<void()> openVolumeSheet;
        // Closes the play-along screen (its own route).
        std::function<void()> closePlayAlong;
    };

    HighwayBottomWidget(PlayAlongHolders holders, Actions actions);
    ~HighwayBottomWidget() override;

    // The panel's height now (the transport row folds and unfolds).
    int preferredHeight() const;
    // Called whenever preferredHeight changes.
    std::function<void()> onHeightChanged;

    bool isPauseDialogOpen() const { return pauseDialogOpen_; }
    DialogContent* pauseDialog() const { return pauseDialog_.getComponent(); }
    PlaybackControls& controls() { return *controls_; }
    juce::Component& scrubber() { return *scrubber_; }
    DrumKitWidget& kit() { return *kit_; }

    // The pause dialog's actions.
    void resume();
    void restart();
    runtime::Task<void> quit();

    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

private:
    void playbackChanged();
    runtime::Task<void> showPauseDialog();
    void closePauseDialog();

    PlayAlongHolders holders_;
    Actions actions_;
    PlaybackMetronomeControl metronome_;
    std::unique_ptr<juce::Component> kitArea_;
    DrumKitWidget* kit_ = nullptr;
    std::unique_ptr<juce::Component> scrubber_;
    std::unique_ptr<PlaybackControls> controls_;
    // The scrubber's own height, whatever bounds the layout last had room for.
    int scrubberHeight_ = 0;
    bool layingOut_ = false;
    bool pauseDialogOpen_ = false;
    juce::Component::SafePointer<DialogContent> pauseDialog_;
    runtime::Subscription playbackListener_;
};

}  // namespace kelvanto
