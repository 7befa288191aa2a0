/*
 * Takes strokes from the host or the app, stores the latest and announces it, then does the slower
 * logging. Both paths call setLastNote before notifying, so listeners find the new stroke and a
 * raised sequence number. Only host strokes are also passed on as raw samples. A device update may
 * drop the stored stroke but leaves the sequence number alone.
 */
#include "state/notes_model.h"

#include "services/analytics/analytics_controller.h"
#include "services/port_payload_reader.h"

#include <algorithm>

namespace kelvanto {
NotesModel::NotesModel(const platform::WallClock& clock)
    : activityTrackingHandler_(clock)
{
}

void NotesModel::setLastNote(Note note)
{
    lastNote_ = std::move(note);
    lastNoteAt_ = std::chrono::system_clock::now();
    ++noteSequence_;
}

void NotesModel::handleNoteOn(const PortPayload& payload)
{
    auto [deviceId, channel, note, velocity, time, receivedAt] = readEvent<contract::events::handleNoteOn>(payload);
    (void)channel;

    // The judge runs on this notification: nothing slower goes before it.
    setLastNote(Note{std::move(deviceId), note, velocity, time, receivedAt});
    notifyListeners();

    analytics::AnalyticsController::instance().logDrumHit(isFootNote(note) ? DrumHitLocation::foot : DrumHitLocation::stick,
                                                          drumName(note), presetName_, velocity);

    activityTrackingHandler_.appendRawSample(note, velocity);
}

void NotesModel::playNoteManually(int padNumber, int note)
{
    // The pad number fills the field that holds the event time for host strokes, and no arrival
    // time is given.
    setLastNote(Note{Note::manualDeviceId, note, manualVelocity, static_cast<double>(padNumber), std::nullopt});
    notifyListeners();
    analytics::AnalyticsController::instance().logDrumHit(DrumHitLocation::manual, drumName(note), presetName_, manualVelocity);
}

void NotesModel::updateDevices(const std::vector<std::string>& connectedDeviceIds)
{
    if (lastNote_.has_value() &&
        (lastNote_->deviceId == Note::manualDeviceId ||
         std::find(connectedDeviceIds.begin(), connectedDeviceIds.end(), lastNote_->deviceId) == connectedDeviceIds.end()))
        lastNote_.reset();
    notifyListeners();
}

}  // namespace kelvanto
