/*
 * Lays out the pause dialog and routes its buttons and Escape through one short delay before the
 * caller's callbacks run. The volume row works in a circle: a change by the user goes to the
 * playback holder, the holder notifies its listeners, and the listener here reads the holder again
 * and refills the row. The dialog keeps no volume of its own.
 */
#include "widgets/dialogs/pause_dialog.h"

#include "runtime/Task.h"
#include "services/analytics/analytics_controller.h"
#include "utils/styles/text_theme.h"
#include "widgets/dialogs/dialog_layout.h"

namespace kelvanto {

PauseDialog::PauseDialog(MetronomeVolumeControl& playback, std::function<void()> onResume, std::function<void()> onRestart,
                         std::function<void()> onQuit)
    : PauseDialog(playback, std::move(onResume), std::move(onRestart), std::move(onQuit), runtime::taskScheduler())
{
}

// The playback holder and the scheduler are kept as references and must outlive the dialog. The
// shorter constructor passes the application's task scheduler; this one lets the caller choose the
// clock.
PauseDialog::PauseDialog(MetronomeVolumeControl& playback, std::function<void()> onResume, std::function<void()> onRestart,
                         std::function<void()> onQuit, runtime::Scheduler& scheduler)
    : DialogContent(DialogFrameStyle::standard),
      playback_(playback),
      scheduler_(scheduler),
      onResume_(std::move(onResume)),
      onRestart_(std::move(onRestart)),
      onQuit_(std::move(onQuit))
{
    using namespace dialog_layout;
    setMargins(juce::BorderSize<int>(48));
    setMaximumWidth(maximumWidth);
    addParagraph(juce::String("Paused").toUpperCase(), text_themes::textTheme.headline3, 0);
    addParagraph("Metronome Volume", text_themes::textTheme.subtitle1, buttonsGap);

    // The dialog owns the row and the layout item gets only its raw pointer, so the row must exist
    // before addItem and stay in place afterwards.
    metronomeRow_ = std::make_unique<VolumeRowWidget>(metronomeFields());
    addItem({metronomeRow_.get(), 8, nullptr, [](int) { return VolumeRowWidget::rowHeight; }, true});

    // The three buttons differ only in title, style and action; the other options are fixed here.
    const auto regular = [](const juce::String& title, KelvantoButtonStyle style, std::function<void()> onPressed) {
        return KelvantoButton::Options{title, style, KelvantoButtonSize::regular, false, std::move(onPressed), true};
    };
    resume_ = &addButton(regular("Resume", KelvantoButtonStyle::primary,
                                 [this] {
                                     afterPressDelay([this] {
                                         if (onResume_)
                                             onResume_();
                                     });
                                 }),
                         32, true);
    restart_ = &addButton(regular("Restart", KelvantoButtonStyle::secondary,
                                  [this] {
                                      afterPressDelay([this] {
                                          if (onRestart_)
                                              onRestart_();
                                      });
                                  }),
                          buttonSpacing, true);
    quit_ = &addButton(regular("Quit", KelvantoButtonStyle::secondary,
                               [this] {
                                   afterPressDelay([this] {
                                       // Noted before the callback, because the callback closes
                                       // the dialog, and noted even when no callback was given.
                                       analytics::AnalyticsController::instance().noteHighwayCancelled();
                                       if (onQuit_)
                                           onQuit_();
                                   });
                               }),
                       buttonSpacing, true);

    // Escape is the way back into the song, as Resume is; the dialog never just vanishes and leaves
    // the song paused with no way on but the menu. Repeated presses resume once.
    setDismissAction([this] {
        if (dismissed_)
            return;
        // Set before the delay starts, so a second Escape within the 100 ms finds it and schedules
        // nothing.
        dismissed_ = true;
        afterPressDelay([this] {
            if (onResume_)
                onResume_();
        });
    });

    // Every change of the holder redraws the row.
    playbackListener_ = playback_.addPlaybackListener([this] { metronomeRow_->setFields(metronomeFields()); });
}

// Takes a fresh snapshot of the holder's state, for the first layout and again after each
// notification. The two setters write to the holder and leave the row alone; the row changes when
// the notification comes back.
VolumeRowWidget::Fields PauseDialog::metronomeFields() const
{
    const bool muted = playback_.isMetronomeMuted();
    return {muted ? metronomeMutedIcon : metronomeIcon,
            playback_.metronomeVolume(),
            muted,
            true,
            [this](double value) { playback_.updateMetronomeVolume(value); },
            [this](bool flag) { playback_.muteMetronome(flag); }};
}

void PauseDialog::afterPressDelay(std::function<void()> action)
{
    // The actions capture a plain this, which is valid only while the dialog lives. The safe
    // pointer turns null when the dialog is deleted, so an action whose dialog went away during
    // the delay is dropped.
    scheduler_.postAfter(pressDelay, [dialog = juce::Component::SafePointer<PauseDialog>(this), action = std::move(action)] {
        if (dialog != nullptr)
            action();
    });
}

}  // namespace kelvanto
