/*
 * Fills the two rows of the tempo sheet from the models and sends slider and mute changes back to
 * them. A change goes to a model, whose notification calls rebuild(), and that asks rowFields for
 * fresh values for both rows.
 */
#include "screens/playalong_controls/metronome_settings_widget.h"

#include "widgets/navigation/modal_bottom_sheet_route.h"

namespace kelvanto {

MetronomeSettingsWidget::MetronomeSettingsWidget(NoteHighwayModel& noteHighwayModel, PlaybackModel& playbackModel)
    : SettingsSheet("Tempo", "tempo", {"BPM", "Metronome Volume"}),
      noteHighwayModel_(noteHighwayModel),
      playbackModel_(playbackModel)
{
    // rowFields is virtual, so the first fill has to happen here and not in the base constructor,
    // where this override is not yet active.
    rebuild();
    highwayListener_ = noteHighwayModel_.addListener([this] { rebuild(); });
    playbackListener_ = playbackModel_.addListener([this] { rebuild(); });
    setSize(375, preferredHeight());
}

VolumeRowWidget::Fields MetronomeSettingsWidget::rowFields(size_t index)
{
    if (index == tempoRow)
        return {tempoIcon,
                noteHighwayModel_.currentBpm(),
                false,
                false,
                [this](double position) {
                    // The row is given beats per minute but reports a position from 0 to 1; across
                    // 60 to 240, position 0.5 asks for 150.
                    noteHighwayModel_.changeBpmTempo(position * VolumeRowWidget::tempoSpan + VolumeRowWidget::lowestTempo);
                },
                nullptr};
    const bool muted = playbackModel_.isMetronomeMuted();
    return {muted ? metronomeMutedIcon : metronomeIcon,
            playbackModel_.metronomeVolume(),
            muted,
            true,
            [this](double value) { playbackModel_.updateVolume(VolumeType::metronome, value); },
            [this](bool flag) { playbackModel_.muteVolume(VolumeType::metronome, flag); }};
}

runtime::Task<void> MetronomeSettingsWidget::show(juce::Component& context, NoteHighwayModel& noteHighwayModel,
                                                  PlaybackModel& playbackModel)
{
    return showModalBottomSheet(context, std::make_unique<MetronomeSettingsWidget>(noteHighwayModel, playbackModel));
}

}  // namespace kelvanto
