#pragma once
// AnalyticsController: the one object through which every analytics event is logged, with one
// operation per event. Each operation builds the event's parameters in their listed order and
// hands the event to the client; it never waits and never fails.
//
// The operations are defined in three files by theme: account_analytics.cpp (account, profile and
// kit settings), courses_analytics.cpp (courses and play-along) and free_play_analytics.cpp
// (strokes, sensors, the information screen, recording).

#include "services/analytics/analytics_client.h"
#include "services/analytics/analytics_types.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kelvanto::analytics {

class AnalyticsController {
public:
    // The single instance, created on first use together with its client.
    static AnalyticsController& instance();

    AnalyticsClient& client() { return client_; }

    // Courses and play-along.
    void courseTapped(const std::string& course);
    // `chapterIndex`: the chapter's position in the course page's list, from 0.
    void chapterTapped(const std::string& course, int64_t chapterIndex);
    // `chapter`: the chapter's number (its level).
    void songInfoTapped(const std::string& course, int64_t chapter, const std::string& songName);
    // `difficulty`: "Basic", "Moderate" or "Challenging".
    void songStatisticsTapped(const std::string& course, int64_t chapter, const std::string& difficulty,
                              const std::string& songName);
    void performSong(const std::string& course, int64_t chapter, const std::string& difficulty, const std::string& songName);
    void practiceSong(const std::string& course, int64_t chapter, const std::string& difficulty, const std::string& songName);
    // `score`: the results' grade, 0 to 1.
    void performanceFinished(double score, const std::string& course, int64_t chapter, const std::string& difficulty,
                             const std::string& songName);
    void resetScore();
    void noteHighwayCancelled();
    void sectionLoopChanged();
    void bpmChanged();
    void metronomeVolumeChanged();
    void instrumentalVolumeChanged();
    void vocalVolumeChanged();
    void coursesTapped(bool signedIn);
    void activityTapped(bool signedIn);
    // The Activity views: "Day", "Week", "Month" or "Year".
    void activitySwitchedType(const std::string& from, const std::string& to);
    void activitySwitchedInterval();

    // Account and kit settings.
    void logInTapped(SignUpLocation location);
    void createAccountTapped(SignUpLocation location);
    // Always from the first-run account screen's location, "SignUpLocation.onboarding".
    void skipLogInTapped();
    void loggedIn();
    void accountCreated();
    void emailVerified(VerifyAccountType type);
    void resendCodeRequested();
    void forgotPasswordTapped();
    void termsOfUseTapped(PolicyLocation location);
    void privacyPolicyTapped(PolicyLocation location);
    void nameChanged();
    void usernameChanged();
    void changeEmailTapped();
    void changePasswordTapped();
    void profilePictureChanged(ImageSource source);
    void deletedProfilePicture();
    void deleteAccountTapped();
    void logOutTapped();
    // "Standard" stands for a new kit without a name.
    void drumPresetChanged(const std::string& previousKit, const std::optional<std::string>& newKit);
    void handednessChanged(bool applyToAll, bool leftHanded);
    // `setting`: the kit setting's column name ("left_handed", "use_hi_hat_gesture",
    // "use_snare_gesture" or "use_ride_gesture").
    void twistGestureChanged(bool applyToAll, const std::string& setting);

    // Free play, sensors, the information screen and recording.
    // `velocity`: the stroke's velocity (1 to 127), or 89.6 for a drum played from the kit picture
    // or the drum keys; `preset`: the selected kit's name, "Standard" when absent.
    void logDrumHit(DrumHitLocation location, const std::string& drumName, const std::optional<std::string>& preset,
                    double velocity);
    void sensorPlacementChanged();
    void sensorRenamed();
    void informationScreenViewed();
    void supportEmailTapped();
    void feedbackTapped();
    void preRecordStarted();
    void recordingStarted();
    // `orientation`: std::nullopt when undetermined.
    void recordingEnded(CameraLensDirection camera, std::chrono::microseconds duration,
                        std::optional<DeviceOrientation> orientation);
    void saveRecordingTapped(SaveRecordingLocation location);
    void shareRecordingTapped();
    void videoPreviewClosed(int64_t saves, int64_t shares);

private:
    AnalyticsController() = default;

    void log(const char* name) { client_.logEvent(name); }
    void log(const char* name, AnalyticsParameters parameters) { client_.logEvent(name, std::move(parameters)); }

    AnalyticsClient client_;
};

}  // namespace kelvanto::analytics
