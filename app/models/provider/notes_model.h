#pragma once
// NotesModel: the app-wide holder of the last stroke, from a sensor or kit (the host's
// "handleNoteOn") or played by the app itself. Every stroke notifies; the note highway judges the
// stroke on that notification, the kit picture and device views show it. Each stroke is also
// logged as a drum hit and handed to the open play sessions as a raw sample.

#include "models/highway/note.h"
#include "runtime/Observable.h"
#include "services/account_holders.h"
#include "services/host_message_targets.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// A stroke as a play session records it: the note, the Unix time in seconds with millisecond
// precision, and the velocity truncated to an integer.
struct RawStrokeSample {
    int note = 0;
    double time = 0.0;
    int velocity = 0;
};

// The play-session tracker as the notes holder feeds it: it appends the sample to every open
// session, in list order.
class StrokeSampleRecorder {
public:
    virtual ~StrokeSampleRecorder() = default;
    virtual void appendRawSample(const RawStrokeSample& sample) = 0;
};

class NotesModel final : public runtime::Observable, public NotesModelMessages, public PresetNameHolder {
public:
    // The holder owns the play-session tracker for its whole life; without one, strokes are
    // recorded nowhere.
    explicit NotesModel(std::unique_ptr<StrokeSampleRecorder> activityTrackingHandler = nullptr);

    const std::optional<Note>& lastNote() const { return lastNote_; }
    const std::optional<std::chrono::system_clock::time_point>& lastNoteAt() const { return lastNoteAt_; }
    // Counts the strokes set as lastNote. A notification that leaves it unchanged brought no new
    // stroke (a device-list update, for instance), so a listener judges each stroke once.
    uint64_t noteSequence() const { return noteSequence_; }

    // The selected kit's name, written by the user store; "Standard" is logged while it is none.
    const std::optional<std::string>& presetName() const { return presetName_; }
    void setPresetName(const std::string& name) override { presetName_ = name; }

    StrokeSampleRecorder* activityTrackingHandler() const { return activityTrackingHandler_.get(); }

    // "handleNoteOn": [device id text, channel int, note int, velocity double, time double].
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
    std::unique_ptr<StrokeSampleRecorder> activityTrackingHandler_;
};

}  // namespace kelvanto
