/*
 * Shows the two track volumes as sheet rows that hold no copy of the sound state. Values and mute
 * flags are read from the playback model, the row callbacks write back to it, and the model's
 * listener then rebuilds the rows.
 */
#include "screens/playalong_controls/volume_settings_widget.h"

#include "widgets/navigation/modal_bottom_sheet_route.h"

namespace kelvanto {

VolumeSettingsWidget::VolumeSettingsWidget(PlaybackModel& playbackModel)
    : SettingsSheet("Volume", "volume", {"Vocal Track Volume", "Instrumental Track Volume"}),
      playbackModel_(playbackModel)
{
    rebuild();
    // Kept in a member because the callback captures this widget.
    playbackListener_ = playbackModel_.addListener([this] { rebuild(); });
    setSize(375, preferredHeight());
}

VolumeRowWidget::Fields VolumeSettingsWidget::rowFields(size_t index)
{
    // Any index other than vocalRow counts as instrumental, so the type, mute flag and icon must
    // all test the same row.
    const VolumeType type = index == vocalRow ? VolumeType::vocalTrack : VolumeType::instrumentalTrack;
    const bool muted = index == vocalRow ? playbackModel_.isVocalMuted() : playbackModel_.isInstrumentalMuted();
    const char* icon =
        index == vocalRow ? (muted ? vocalMutedIcon : vocalIcon) : (muted ? instrumentalMutedIcon : instrumentalIcon);
    return {icon,
            playbackModel_.volume(type),
            muted,
            true,
            [this, type](double value) { playbackModel_.updateVolume(type, value); },
            [this, type](bool flag) { playbackModel_.muteVolume(type, flag); }};
}

runtime::Task<void> VolumeSettingsWidget::show(juce::Component& context, PlaybackModel& playbackModel)
{
    return showModalBottomSheet(context, std::make_unique<VolumeSettingsWidget>(playbackModel));
}

}  // namespace kelvanto
