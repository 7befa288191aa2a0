/*
 * Adapts the playback model to the interface the pause dialog expects, forwarding reads, changes
 * and listeners and fixing the volume type to the metronome, with no state of its own.
 */
#pragma once
// The running song's playback holder as the pause dialog's metronome row sees it.

#include "state/playback_model.h"
#include "widgets/dialogs/pause_dialog.h"

namespace kelvanto {

class PlaybackMetronomeControl final : public MetronomeVolumeControl {
public:
    explicit PlaybackMetronomeControl(PlaybackModel& playback)
        : playback_(playback)
    {
    }

    double metronomeVolume() const override { return playback_.metronomeVolume(); }
    bool isMetronomeMuted() const override { return playback_.isMetronomeMuted(); }
    void updateMetronomeVolume(double value) override { playback_.updateVolume(VolumeType::metronome, value); }
    void muteMetronome(bool muted) override { playback_.muteVolume(VolumeType::metronome, muted); }
    runtime::Subscription addPlaybackListener(std::function<void()> listener) override
    {
        // The subscription goes to the caller, and nothing here keeps it.
        return playback_.addListener(std::move(listener));
    }

private:
    // Held by reference, so the model must outlive this control.
    PlaybackModel& playback_;
};

}  // namespace kelvanto
