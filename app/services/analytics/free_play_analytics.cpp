// Analytics of free play: strokes, sensors, the information screen and recording.
#include "services/analytics/analytics_controller.h"

namespace kelvanto::analytics {

namespace {

// The stroke's velocity on the analytics service's scale: divided by 126, so that 127 gives a
// little more than 1, as the events collected so far have it.
constexpr double velocityScale = 126.0;

std::string locationText(DrumHitLocation location)
{
    switch (location) {
    case DrumHitLocation::stick:
        return "stick";
    case DrumHitLocation::foot:
        return "foot";
    case DrumHitLocation::manual:
        return "manual";
    }
    // A value outside the enumerators is counted as a stick stroke, so the event still has a
    // location.
    return "stick";
}

std::string cameraText(CameraLensDirection camera)
{
    switch (camera) {
    case CameraLensDirection::front:
        return "front";
    case CameraLensDirection::back:
        return "back";
    case CameraLensDirection::external:
        return "external";
    }
    return "external";
}

std::string orientationText(std::optional<DeviceOrientation> orientation)
{
    // An empty optional equals no enumerator, so an undetermined orientation fails both
    // comparisons and ends at "portrait" without a check of its own.
    if (orientation == DeviceOrientation::landscapeLeft)
        return "landscape_left";
    if (orientation == DeviceOrientation::landscapeRight)
        return "landscape_right";
    return "portrait";  // portrait up or down, or undetermined
}

std::string saveLocationText(SaveRecordingLocation location)
{
    // Everything but saveButton becomes "confirmation_dialog", so a further enumerator would be
    // reported as the dialog until it gets a text of its own.
    return location == SaveRecordingLocation::saveButton ? "save_button" : "confirmation_dialog";
}

}  // namespace

void AnalyticsController::logDrumHit(DrumHitLocation location, const std::string& drumName,
                                     const std::optional<std::string>& preset, double velocity)
{
    // The division is the only change made to the velocity, and nothing limits the result: 63
    // gives 0.5, the 89.6 of a drum played by hand about 0.711, and 127 about 1.008. A kit without
    // a name is sent as "Standard", so the preset parameter is present in each stroke's event.
    log("drum_hit",
        {{"name", drumName},
         {"preset", preset.value_or("Standard")},
         {"location", locationText(location)},
         {"velocity", velocity / velocityScale}});
}

void AnalyticsController::sensorPlacementChanged()
{
    log("sensor_placement_changed");
}
void AnalyticsController::sensorRenamed()
{
    log("sensor_renamed");
}
void AnalyticsController::informationScreenViewed()
{
    log("information_screen_viewed");
}
void AnalyticsController::supportEmailTapped()
{
    log("support_email_tapped");
}
void AnalyticsController::feedbackTapped()
{
    log("feedback_tapped");
}
void AnalyticsController::preRecordStarted()
{
    log("pre_record_started");
}
void AnalyticsController::recordingStarted()
{
    log("recording_started");
}

void AnalyticsController::recordingEnded(CameraLensDirection camera, std::chrono::microseconds duration,
                                         std::optional<DeviceOrientation> orientation)
{
    // Integer division drops the part of a second: 59,999,999 microseconds count as 59 seconds,
    // and a recording shorter than one second as 0.
    const int64_t wholeSeconds = duration.count() / 1'000'000;
    log("recording_ended",
        {{"duration", wholeSeconds}, {"orientation", orientationText(orientation)}, {"camera", cameraText(camera)}});
}

void AnalyticsController::saveRecordingTapped(SaveRecordingLocation location)
{
    // Uses the same "location" key as drum_hit but with other texts, so the key has a meaning only
    // together with the event's name.
    log("save_recording_tapped", {{"location", saveLocationText(location)}});
}

void AnalyticsController::shareRecordingTapped()
{
    log("share_recording_tapped");
}

void AnalyticsController::videoPreviewClosed(int64_t saves, int64_t shares)
{
    // Both counts are sent even when they are 0, so a preview closed without saving or sharing can
    // be told apart.
    log("video_preview_closed", {{"saves", saves}, {"shares", shares}});
}

}  // namespace kelvanto::analytics
