#pragma once
// NotesModel: the app-wide holder of the last stroke, from a sensor or kit (the host's
// "handleNoteOn") or played by the app itself. Every stroke notifies; the note highway judges the
// stroke on that notification, the kit picture and device views show it. Each stroke is also
// logged as a drum hit and handed to the open play sessions as a raw sample.

#include "models/highway/note.h"
#include "runtime/Observable.h"
#include "services/account_holders.h"
#include "services/host_message_targets.h"
#include "utils/time/wall_clock.h"
#include "state/activity_tracking_handler.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

class NotesModel final : public runtime::Observable, public NotesModelMessages, public PresetNameHolder {
public:
    // The holder creates the app's one play-session tracker and owns it for its whole life; the
    // tracker reads session times and stroke arrivals from `clock`.
    explicit NotesModel(const platform::WallClock& clock = platform::systemWallClock());

    const std::optional<Note>& lastNote() const { return lastNote_; }
    const std::optional<std::chrono::system_clock::time_point>& lastNoteAt() const { return lastNoteAt_; }
    // Counts the strokes set as lastNote. A notification that leaves it unchanged brought no new
    // stroke (a device-list update, for instance), so a listener judges each stroke once.
    uint64_t noteSequence() const { return noteSequence_; }

    // The selected kit's name, written by the user store; "Standard" is logged while it is none.
    const std::optional<std::string>& presetName() const { return presetName_; }
    void setPresetName(const std::string& name) override { presetName_ = name; }

    // The play sessions: every part of the app reaches them through this holder.
    ActivityTrackingHandler& activityTrackingHandler() { return activityTrackingHandler_; }

    // "handleNoteOn": [device id text, channel int, note int, velocity double, time double,
    // and optionally the monotonic milliseconds at which the MIDI input received it (double)].
    // Throws std::invalid_argument, changing nothing, when an element has the wrong type.
    void handleNoteOn(const PortPayload& payload) override;

    // A stroke the app plays itself (a tap on the kit picture, a drum key of the menu); the caller
    // sounds the note on the host. No play-session sample is written.
    void playNoteManually(int padNumber, int note);

    // Drops the last note when its device is not connected (a manual note is always dropped),
    // then notifies, also when nothing changed.
    void updateDevices(const std::vector<std::string>& connectedDeviceIds) override;

    static constexpr double manualVelocity = 89.6;

private:
    void setLastNote(Note note);

    std::optional<Note> lastNote_;
    std::optional<std::chrono::system_clock::time_point> lastNoteAt_;
    uint64_t noteSequence_ = 0;
    std::optional<std::string> presetName_;
    ActivityTrackingHandler activityTrackingHandler_;
};

}  // namespace kelvanto
