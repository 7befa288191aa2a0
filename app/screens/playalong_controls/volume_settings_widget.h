#pragma once
// The volume sheet: "Volume" with the vocal and the instrumental track's volume rows. It rebuilds
// after every change of the playback holder and stops listening when it closes.

#include "screens/playalong_controls/settings_sheet.h"

#include "runtime/Observable.h"
#include "runtime/Task.h"
#include "state/playback_model.h"

namespace kelvanto {

class VolumeSettingsWidget : public SettingsSheet {
public:
    static constexpr const char* vocalIcon = "assets/images/learn/vocal-volume-button.png";
    static constexpr const char* vocalMutedIcon = "assets/images/learn/vocal-volume-button-muted.png";
    static constexpr const char* instrumentalIcon = "assets/images/learn/instrumental-volume-button.png";
    static constexpr const char* instrumentalMutedIcon = "assets/images/learn/instrumental-volume-button-muted.png";
    enum Row : size_t { vocalRow, instrumentalRow };

    explicit VolumeSettingsWidget(PlaybackModel& playbackModel);

    // Opens the sheet from the bottom of the navigator that holds `context` (on the desktop the
    // play-along's left pane); the wait ends when it closes.
    static runtime::Task<void> show(juce::Component& context, PlaybackModel& playbackModel);

private:
    VolumeRowWidget::Fields rowFields(size_t index) override;

    PlaybackModel& playbackModel_;
    runtime::Subscription playbackListener_;
};

}  // namespace kelvanto
