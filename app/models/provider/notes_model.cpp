/*
 * Stores each stroke, notifies the listeners, and only then logs the hit. A host stroke goes on to
 * the recorder if there is one, while a manual stroke ends at the log. A device update may clear
 * the stored stroke but leaves its time and count alone.
 */
#include "models/provider/notes_model.h"

#include "services/analytics/analytics_controller.h"
#include "services/port_payload_reader.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {

NotesModel::NotesModel(std::unique_ptr<StrokeSampleRecorder> activityTrackingHandler)
    : activityTrackingHandler_(std::move(activityTrackingHandler))
{
}

// Callers notify after this returns, so listeners find the stroke, its arrival time and the count
// already updated together.
void NotesModel::setLastNote(Note note)
{
    lastNote_ = std::move(note);
    lastNoteAt_ = std::chrono::system_clock::now();
    ++noteSequence_;
}

void NotesModel::handleNoteOn(const PortPayload& payload)
{
    auto [deviceId, channel, note, velocity, time] = readPayload<std::string, int32_t, int32_t, double, double>(payload, "handleNoteOn");
    (void)channel;

    // The judge runs on this notification: nothing slower goes before it.
    setLastNote(Note{std::move(deviceId), note, velocity, time});
    notifyListeners();

    analytics::AnalyticsController::instance().logDrumHit(isFootNote(note) ? DrumHitLocation::foot : DrumHitLocation::stick,
                                                          drumName(note), presetName_, velocity);

    if (activityTrackingHandler_ != nullptr) {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        // The sample takes the wall clock at this point, not the payload's time: 1500 ms becomes
        // 1.5 s. A velocity of 89.6 is stored as 89.
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
        activityTrackingHandler_->appendRawSample(
            RawStrokeSample{note, static_cast<double>(milliseconds) / 1000.0, static_cast<int>(std::trunc(velocity))});
    }
}

void NotesModel::playNoteManually(int padNumber, int note)
{
    // The pad number fills the field in which handleNoteOn puts the stroke's time.
    setLastNote(Note{Note::manualDeviceId, note, manualVelocity, static_cast<double>(padNumber)});
    notifyListeners();
    analytics::AnalyticsController::instance().logDrumHit(DrumHitLocation::manual, drumName(note), presetName_, manualVelocity);
}

void NotesModel::updateDevices(const std::vector<std::string>& connectedDeviceIds)
{
    // The has_value test must come first, as the other two read through lastNote_.
    if (lastNote_.has_value()
        && (lastNote_->deviceId == Note::manualDeviceId
            || std::find(connectedDeviceIds.begin(), connectedDeviceIds.end(), lastNote_->deviceId) == connectedDeviceIds.end()))
        lastNote_.reset();
    notifyListeners();
}

}  // namespace kelvanto
