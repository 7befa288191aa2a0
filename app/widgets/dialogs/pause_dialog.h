#pragma once
// PauseDialog: the pause dialog of a performance: "PAUSED", the metronome volume row bound to the
// running song's playback holder (redrawn on every change of it), and "Resume", "Restart" and
// "Quit". A press waits 100 ms and then acts only if the dialog is still there; the callbacks
// close the dialog themselves. Escape acts as "Resume".

#include "widgets/dialogs/dialog_content.h"
#include "widgets/volume_row_widget.h"

#include "runtime/Observable.h"
#include "runtime/Scheduler.h"

#include <functional>

namespace kelvanto {

// What the pause dialog reads and changes of the running song's playback holder: the metronome's
// volume and mute flag, and a listener for its changes.
class MetronomeVolumeControl {
public:
    virtual ~MetronomeVolumeControl() = default;
    virtual double metronomeVolume() const = 0;
    virtual bool isMetronomeMuted() const = 0;
    // Both send the new gain to the host and notify the listeners.
    virtual void updateMetronomeVolume(double value) = 0;
    virtual void muteMetronome(bool muted) = 0;
    virtual runtime::Subscription addPlaybackListener(std::function<void()> listener) = 0;
};

class PauseDialog : public DialogContent {
public:
    static constexpr int maximumWidth = 500;
    static constexpr runtime::Milliseconds pressDelay{100};
    static constexpr const char* metronomeIcon = "assets/images/learn/metronome-volume-button.png";
    static constexpr const char* metronomeMutedIcon = "assets/images/learn/metronome-volume-button-muted.png";

    PauseDialog(MetronomeVolumeControl& playback, std::function<void()> onResume, std::function<void()> onRestart,
                std::function<void()> onQuit);
    PauseDialog(MetronomeVolumeControl& playback, std::function<void()> onResume, std::function<void()> onRestart,
                std::function<void()> onQuit, runtime::Scheduler& scheduler);

    juce::BorderSize<int> screenInsets() const override { return {0, 16, 0, 16}; }

    VolumeRowWidget& metronomeRow() { return *metronomeRow_; }
    KelvantoButton& resumeButton() const { return *resume_; }
    KelvantoButton& restartButton() const { return *restart_; }
    KelvantoButton& quitButton() const { return *quit_; }

private:
    VolumeRowWidget::Fields metronomeFields() const;
    // Runs `action` after the press delay, if this dialog still exists then.
    void afterPressDelay(std::function<void()> action);

    MetronomeVolumeControl& playback_;
    runtime::Scheduler& scheduler_;
    std::function<void()> onResume_, onRestart_, onQuit_;
    std::unique_ptr<VolumeRowWidget> metronomeRow_;
    KelvantoButton* resume_ = nullptr;
    KelvantoButton* restart_ = nullptr;
    KelvantoButton* quit_ = nullptr;
    bool dismissed_ = false;
    runtime::Subscription playbackListener_;
};

}  // namespace kelvanto
