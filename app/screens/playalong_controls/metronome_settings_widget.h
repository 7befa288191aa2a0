#pragma once
// The tempo sheet: "Tempo" with the tempo row (the slider spans 60 to 240 beats per minute and
// changes the song's chosen tempo) and the metronome's volume row. It rebuilds after every change
// of either holder and stops listening when it closes.

#include "screens/playalong_controls/settings_sheet.h"

#include "runtime/Observable.h"
#include "runtime/Task.h"
#include "state/note_highway_model.h"
#include "state/playback_model.h"

namespace kelvanto {

class MetronomeSettingsWidget : public SettingsSheet {
public:
    static constexpr const char* tempoIcon = "assets/images/learn/bpm-button.png";
    static constexpr const char* metronomeIcon = "assets/images/learn/metronome-volume-button.png";
    static constexpr const char* metronomeMutedIcon = "assets/images/learn/metronome-volume-button-muted.png";
    enum Row : size_t { tempoRow, metronomeRow };

    MetronomeSettingsWidget(NoteHighwayModel& noteHighwayModel, PlaybackModel& playbackModel);

    // Opens the sheet from the bottom of the navigator that holds `context` (on the desktop the
    // play-along's left pane); the wait ends when it closes.
    static runtime::Task<void> show(juce::Component& context, NoteHighwayModel& noteHighwayModel, PlaybackModel& playbackModel);

private:
    VolumeRowWidget::Fields rowFields(size_t index) override;

    NoteHighwayModel& noteHighwayModel_;
    PlaybackModel& playbackModel_;
    runtime::Subscription highwayListener_;
    runtime::Subscription playbackListener_;
};

}  // namespace kelvanto
