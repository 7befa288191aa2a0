#pragma once
// A small playback holder for the pause dialog until the play-along's holder is wired to it: it
// keeps the metronome's volume and mute flag, counts what it was told, and notifies like the real
// holder after every change.

#include "runtime/Observable.h"
#include "widgets/dialogs/pause_dialog.h"

namespace kelvanto::testing {

class MetronomeVolumeStandIn final : public MetronomeVolumeControl, public runtime::Observable {
public:
    double volume = 0.5;
    bool muted = false;
    int gainsSent = 0;

    double metronomeVolume() const override { return volume; }
    bool isMetronomeMuted() const override { return muted; }
    void updateMetronomeVolume(double value) override
    {
        volume = value;
        ++gainsSent;
        notifyListeners();
    }
    void muteMetronome(bool flag) override
    {
        muted = flag;
        ++gainsSent;
        notifyListeners();
    }
    runtime::Subscription addPlaybackListener(std::function<void()> listener) override
    {
        return addListener(std::move(listener));
    }
};

}  // namespace kelvanto::testing
