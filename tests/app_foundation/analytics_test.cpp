// The analytics event table: every operation's event name and parameters, in order, as the client
// receives them, plus the log line.
#include "capturing_logger.h"
#include "services/analytics/analytics_controller.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>

using namespace kelvanto;
using namespace kelvanto::analytics;
using namespace std::chrono_literals;

namespace {

// One row of the table: a call on the controller and the one event it must produce.
struct EventCase {
    // Used in failure messages to tell rows apart. It may carry a remark and is not compared with
    // anything.
    const char* operation;
    // Takes the controller as an argument, so the table holds no reference to it and the test
    // decides which one is called.
    std::function<void(AnalyticsController&)> call;
    AnalyticsEvent expected;
};

// Leaves the parameters unset instead of giving an empty list, since the test tells the two apart.
AnalyticsEvent event(std::string name)
{
    return AnalyticsEvent{std::move(name), std::nullopt};
}
// Keeps the parameters in the order they are written, which is the order the test demands.
AnalyticsEvent event(std::string name, AnalyticsParameters parameters)
{
    return AnalyticsEvent{std::move(name), std::move(parameters)};
}

// The table is built on the first call and lives until the program ends, so returning a reference
// is fine. A new controller operation needs its own row here to be covered.
const std::vector<EventCase>& eventTable()
{
    using A = AnalyticsController;
    // Values must match in type as well as in amount, hence int64_t for chapters, counts and
    // durations, and double for scores and velocities. Velocity is divided by 126: 63 gives 0.5,
    // and 127 gives slightly more than 1. A missing preset name is logged as "Standard". A preset
    // change takes the old name first but logs "to" before "from". Durations drop the fraction, so
    // 12,999,999 microseconds become 12 seconds. Without an orientation, or upside down, a
    // recording counts as "portrait".
    static const std::vector<EventCase> cases = {
        // Courses and play-along.
        {"courseTapped", [](A& a) { a.courseTapped("Rock Basics"); }, event("course_tapped", {{"course", "Rock Basics"}})},
        {"chapterTapped (first chapter, by position)", [](A& a) { a.chapterTapped("Rock Basics", 0); },
         event("chapter_tapped", {{"course", "Rock Basics"}, {"chapter", int64_t{0}}})},
        {"songInfoTapped (same chapter, by number)", [](A& a) { a.songInfoTapped("Rock Basics", 1, "Intro Groove"); },
         event("song_info_tapped", {{"course", "Rock Basics"}, {"chapter", int64_t{1}}, {"song_name", "Intro Groove"}})},
        {"songStatisticsTapped", [](A& a) { a.songStatisticsTapped("Rock Basics", 2, "Moderate", "Backbeat"); },
         event("song_statistics_tapped",
               {{"course", "Rock Basics"}, {"chapter", int64_t{2}}, {"difficulty", "Moderate"}, {"song_name", "Backbeat"}})},
        {"performSong", [](A& a) { a.performSong("Jazz", 3, "Basic", "Swing"); },
         event("perform_song", {{"course", "Jazz"}, {"chapter", int64_t{3}}, {"difficulty", "Basic"}, {"song_name", "Swing"}})},
        {"practiceSong", [](A& a) { a.practiceSong("Jazz", 3, "Challenging", "Swing"); },
         event("practice_song",
               {{"course", "Jazz"}, {"chapter", int64_t{3}}, {"difficulty", "Challenging"}, {"song_name", "Swing"}})},
        {"performanceFinished", [](A& a) { a.performanceFinished(0.75, "Jazz", 3, "Basic", "Swing"); },
         event("performance_finished",
               {{"score", 0.75}, {"course", "Jazz"}, {"chapter", int64_t{3}}, {"difficulty", "Basic"}, {"song_name", "Swing"}})},
        {"resetScore", [](A& a) { a.resetScore(); }, event("reset_score")},
        {"noteHighwayCancelled", [](A& a) { a.noteHighwayCancelled(); }, event("note_highway_cancelled")},
        {"sectionLoopChanged", [](A& a) { a.sectionLoopChanged(); }, event("section_loop_changed")},
        {"bpmChanged", [](A& a) { a.bpmChanged(); }, event("bpm_changed")},
        {"metronomeVolumeChanged", [](A& a) { a.metronomeVolumeChanged(); }, event("metronome_volume_changed")},
        {"instrumentalVolumeChanged", [](A& a) { a.instrumentalVolumeChanged(); }, event("instrumental_volume_changed")},
        {"vocalVolumeChanged", [](A& a) { a.vocalVolumeChanged(); }, event("vocal_volume_changed")},
        {"coursesTapped", [](A& a) { a.coursesTapped(true); }, event("courses_tapped", {{"signed_in", true}})},
        {"activityTapped", [](A& a) { a.activityTapped(false); }, event("activity_tapped", {{"signed_in", false}})},
        {"activitySwitchedType", [](A& a) { a.activitySwitchedType("Week", "Month"); },
         event("activity_switched_type", {{"from", "Week"}, {"to", "Month"}})},
        {"activitySwitchedInterval", [](A& a) { a.activitySwitchedInterval(); }, event("activity_switched_interval")},

        // Account and kit settings.
        {"logInTapped", [](A& a) { a.logInTapped(SignUpLocation::courses); },
         event("log_in_tapped", {{"location", "SignUpLocation.courses"}})},
        {"createAccountTapped", [](A& a) { a.createAccountTapped(SignUpLocation::customizeDrumKit); },
         event("create_account_tapped", {{"location", "SignUpLocation.customizeDrumKit"}})},
        {"skipLogInTapped", [](A& a) { a.skipLogInTapped(); },
         event("skip_log_in_tapped", {{"location", "SignUpLocation.onboarding"}})},
        {"loggedIn", [](A& a) { a.loggedIn(); }, event("logged_in")},
        {"accountCreated", [](A& a) { a.accountCreated(); }, event("account_created")},
        {"emailVerified", [](A& a) { a.emailVerified(VerifyAccountType::changePassword); },
         event("email_verified", {{"type", "VerifyAccountType.changePassword"}})},
        {"resendCodeRequested", [](A& a) { a.resendCodeRequested(); }, event("resend_code_requested")},
        {"forgotPasswordTapped", [](A& a) { a.forgotPasswordTapped(); }, event("forgot_password_tapped")},
        {"termsOfUseTapped", [](A& a) { a.termsOfUseTapped(PolicyLocation::info); },
         event("terms_of_use_tapped", {{"location", "PolicyLocation.info"}})},
        {"privacyPolicyTapped", [](A& a) { a.privacyPolicyTapped(PolicyLocation::signUp); },
         event("privacy_policy_tapped", {{"location", "PolicyLocation.signUp"}})},
        {"nameChanged", [](A& a) { a.nameChanged(); }, event("name_changed")},
        {"usernameChanged", [](A& a) { a.usernameChanged(); }, event("username_changed")},
        {"changeEmailTapped", [](A& a) { a.changeEmailTapped(); }, event("change_email_tapped")},
        {"changePasswordTapped", [](A& a) { a.changePasswordTapped(); }, event("change_password_tapped")},
        {"profilePictureChanged", [](A& a) { a.profilePictureChanged(ImageSource::gallery); },
         event("profile_picture_changed", {{"source", "ImageSource.gallery"}})},
        {"deletedProfilePicture", [](A& a) { a.deletedProfilePicture(); }, event("deleted_profile_picture")},
        {"deleteAccountTapped", [](A& a) { a.deleteAccountTapped(); }, event("delete_account_tapped")},
        {"logOutTapped", [](A& a) { a.logOutTapped(); }, event("log_out_tapped")},
        {"drumPresetChanged", [](A& a) { a.drumPresetChanged("Standard", std::string("Jazz")); },
         event("drum_preset_changed", {{"to", "Jazz"}, {"from", "Standard"}})},
        {"drumPresetChanged to a kit without a name", [](A& a) { a.drumPresetChanged("Jazz", std::nullopt); },
         event("drum_preset_changed", {{"to", "Standard"}, {"from", "Jazz"}})},
        {"handednessChanged left", [](A& a) { a.handednessChanged(true, true); },
         event("handedness_changed", {{"to", "left"}, {"apply_to_all", true}})},
        {"handednessChanged right", [](A& a) { a.handednessChanged(false, false); },
         event("handedness_changed", {{"to", "right"}, {"apply_to_all", false}})},
        {"twistGestureChanged", [](A& a) { a.twistGestureChanged(true, "use_ride_gesture"); },
         event("twist_gesture_changed", {{"gesture", "use_ride_gesture"}, {"apply_to_all", true}})},

        // Free play, sensors, information screen, recording.
        {"logDrumHit velocity 63", [](A& a) { a.logDrumHit(DrumHitLocation::foot, "kick", std::string("Jazz"), 63); },
         event("drum_hit", {{"name", "kick"}, {"preset", "Jazz"}, {"location", "foot"}, {"velocity", 0.5}})},
        {"logDrumHit velocity 127, no preset", [](A& a) { a.logDrumHit(DrumHitLocation::stick, "snare", std::nullopt, 127); },
         event("drum_hit", {{"name", "snare"}, {"preset", "Standard"}, {"location", "stick"}, {"velocity", 127.0 / 126.0}})},
        {"logDrumHit played by hand",
         [](A& a) { a.logDrumHit(DrumHitLocation::manual, "ride_bow", std::string("Standard"), 89.6); },
         event("drum_hit", {{"name", "ride_bow"}, {"preset", "Standard"}, {"location", "manual"}, {"velocity", 89.6 / 126.0}})},
        {"sensorPlacementChanged", [](A& a) { a.sensorPlacementChanged(); }, event("sensor_placement_changed")},
        {"sensorRenamed", [](A& a) { a.sensorRenamed(); }, event("sensor_renamed")},
        {"informationScreenViewed", [](A& a) { a.informationScreenViewed(); }, event("information_screen_viewed")},
        {"supportEmailTapped", [](A& a) { a.supportEmailTapped(); }, event("support_email_tapped")},
        {"feedbackTapped", [](A& a) { a.feedbackTapped(); }, event("feedback_tapped")},
        {"preRecordStarted", [](A& a) { a.preRecordStarted(); }, event("pre_record_started")},
        {"recordingStarted", [](A& a) { a.recordingStarted(); }, event("recording_started")},
        {"recordingEnded truncates to whole seconds",
         [](A& a) { a.recordingEnded(CameraLensDirection::front, 12'999'999us, std::nullopt); },
         event("recording_ended", {{"duration", int64_t{12}}, {"orientation", "portrait"}, {"camera", "front"}})},
        {"recordingEnded landscape",
         [](A& a) { a.recordingEnded(CameraLensDirection::external, 3s, DeviceOrientation::landscapeRight); },
         event("recording_ended", {{"duration", int64_t{3}}, {"orientation", "landscape_right"}, {"camera", "external"}})},
        {"recordingEnded portrait down",
         [](A& a) { a.recordingEnded(CameraLensDirection::back, 0us, DeviceOrientation::portraitDown); },
         event("recording_ended", {{"duration", int64_t{0}}, {"orientation", "portrait"}, {"camera", "back"}})},
        {"saveRecordingTapped", [](A& a) { a.saveRecordingTapped(SaveRecordingLocation::confirmationDialog); },
         event("save_recording_tapped", {{"location", "confirmation_dialog"}})},
        {"shareRecordingTapped", [](A& a) { a.shareRecordingTapped(); }, event("share_recording_tapped")},
        {"videoPreviewClosed", [](A& a) { a.videoPreviewClosed(2, 1); },
         event("video_preview_closed", {{"saves", int64_t{2}}, {"shares", int64_t{1}}})},
    };
    return cases;
}

// Puts an event into the client's own text form, so that a failed comparison shows the complete
// event and not just the differing value.
std::string show(const AnalyticsEvent& e)
{
    return AnalyticsClient::describe(e);
}

TEST(AnalyticsTest, EveryOperationLogsItsEventWithItsParametersInOrder)
{
    AnalyticsController& analytics = AnalyticsController::instance();
    // Compares addresses: a second controller would have a client of its own, and the sink
    // attached below might then miss the events.
    EXPECT_EQ(&analytics, &AnalyticsController::instance()) << "one instance";
    for (const EventCase& c : eventTable()) {
        // A new sink for each row, so its list starts empty and goes away at the end of the pass.
        // Events of one row cannot be counted for the next.
        RecordingAnalyticsSink sink(analytics.client());
        c.call(analytics);
        // Asserted rather than expected, because front() on an empty list is undefined. It also
        // catches an operation that sends its event twice.
        ASSERT_EQ(sink.events.size(), 1u) << c.operation;
        const AnalyticsEvent& logged = sink.events.front();
        EXPECT_EQ(logged.name, c.expected.name) << c.operation;
        ASSERT_EQ(logged.parameters.has_value(), c.expected.parameters.has_value())
            << c.operation << ": an event without parameters carries no parameter list at all";
        // Both sides are known to agree here, so unset means that none were expected and the row
        // is done.
        if (!logged.parameters)
            continue;
        // Equal sizes make the shared index below valid for both lists.
        ASSERT_EQ(logged.parameters->size(), c.expected.parameters->size()) << show(logged);
        // Goes by position instead of looking up keys, so parameters in a different order fail
        // even when all of them are present.
        for (size_t i = 0; i < logged.parameters->size(); ++i) {
            const auto& [key, value] = (*logged.parameters)[i];
            const auto& [expectedKey, expectedValue] = (*c.expected.parameters)[i];
            EXPECT_EQ(key, expectedKey) << show(logged);
            // index() tells which type the value holds, so an integer 0 does not pass for a 0.0.
            // Stopping here also keeps the std::get<double> below from throwing on another type.
            ASSERT_EQ(value.index(), expectedValue.index()) << c.operation << " " << key << ": wrong type in " << show(logged);
            // Decimal numbers get a comparison that allows for the last bits of rounding, as in
            // 89.6 / 126. Text, integers and flags must be equal.
            if (const double* number = std::get_if<double>(&value))
                EXPECT_DOUBLE_EQ(*number, std::get<double>(expectedValue)) << show(logged);
            else
                EXPECT_EQ(value, expectedValue) << show(logged);
        }
    }
}

TEST(AnalyticsTest, VelocityScaleKeepsTheServicesOwnUnit)
{
    RecordingAnalyticsSink sink(AnalyticsController::instance().client());
    AnalyticsController::instance().logDrumHit(DrumHitLocation::stick, "snare", std::nullopt, 127);
    // Velocity is the fourth parameter, after name, preset and location. 127 / 126 is about
    // 1.0079, within 0.0005 of 1.008; dividing by 127 would give 1.0 and fail, and so would a
    // limit at 1.
    EXPECT_NEAR(std::get<double>((*sink.events.at(0).parameters)[3].second), 1.008, 0.0005);
}

TEST(AnalyticsTest, EventsAreWrittenToTheLog)
{
    testing_support::CapturingLogger log;
    AnalyticsController::instance().courseTapped("Rock \"Basics\"");
    AnalyticsController::instance().resetScore();
    // Read straight after the calls, without a flush: unless background writing is switched on,
    // the line is written before the operation returns.
    ASSERT_EQ(log.lines.size(), 2u);
    // Quotes inside a value are escaped, so the parameters stay readable as JSON. An event without
    // parameters ends after its name, with no empty braces.
    EXPECT_EQ(log.lines[0], R"(analytics event course_tapped {"course":"Rock \"Basics\""})");
    EXPECT_EQ(log.lines[1], "analytics event reset_score");
}

// A log whose file write waits until the test lets it go: a stalled disk.
class StalledLog final : public juce::Logger {
public:
    // Remembers the logger in use and takes its place for the whole program. JUCE does not own the
    // logger it is given, so this object must stay alive while anything may still write to it.
    StalledLog()
        : previous_(juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger(this);
    }
    // Puts the earlier logger back. Whatever writes in the background has to be finished by then.
    ~StalledLog() override { juce::Logger::setCurrentLogger(previous_); }

    void logMessage(const juce::String& message) override
    {
        std::unique_lock hold(lock_);
        // Waiting gives up the lock, so release() can get in. The condition is checked before and
        // after each wait, which covers both a wake-up without cause and a release that came
        // before the first message.
        released_.wait(hold, [this] { return open_; });
        lines.push_back(message.toStdString());
    }
    // Opens the log for good: open_ does not go back to false, so later messages pass without
    // waiting.
    void release()
    {
        {
            const std::lock_guard hold(lock_);
            open_ = true;
        }
        // Called after the lock is given up, so a woken writer can take it at once.
        released_.notify_all();
    }
    // Returns a copy under the lock and leaves the lines in place, so a later call sees the
    // earlier lines again, followed by the new ones.
    std::vector<std::string> takeLines()
    {
        const std::lock_guard hold(lock_);
        return lines;
    }

private:
    // May be null if no logger was set, which JUCE accepts when it is put back.
    juce::Logger* previous_;
    // Guards open_ and lines, which the writing thread and the test thread share.
    std::mutex lock_;
    std::condition_variable released_;
    bool open_ = false;
    std::vector<std::string> lines;
};

// The log stays shut until after the loop. If logEvent wrote the line itself, the first call would
// wait for a release that comes later in the same thread, so a failure here shows as a hanging
// test.
TEST(AnalyticsTest, WithTheBackgroundWriterLoggingNeverWaitsForTheLogAndKeepsTheOrder)
{
    // Declared outside the inner block so that it outlives the client, whose destructor may still
    // write to it.
    StalledLog log;
    {
        // A client of its own instead of the controller's shared one, so background writing is not
        // left on for other tests.
        AnalyticsClient client;
        RecordingAnalyticsSink sink(client);
        client.writeLogInBackground();
        // Every call returns although the log cannot write; the sink has the events at once.
        for (int step = 0; step < 50; ++step)
            client.logEvent("metronome_volume_changed", AnalyticsParameters{{"step", int64_t(step)}});
        // Checked while the log is still shut, which shows that sinks are served during the call
        // and do not depend on the writer.
        EXPECT_EQ(sink.events.size(), 50u);
        log.release();
        // Has to come after release(), because flushing waits for the waiting lines and the shut
        // log would hold it up without end.
        client.flushLog();
        const auto lines = log.takeLines();
        // The count together with the first and last step, 0 and 49, shows that no line was lost
        // and that the ends are in order.
        ASSERT_EQ(lines.size(), 50u);
        EXPECT_EQ(lines.front(), R"(analytics event metronome_volume_changed {"step":0})");
        EXPECT_EQ(lines.back(), R"(analytics event metronome_volume_changed {"step":49})");
        // Deliberately not flushed: whether or not the writer gets to it in time, the line must be
        // in the log once the block has destroyed the client.
        client.logEvent("bpm_changed");
    }
    // The client wrote what was still waiting before it went.
    EXPECT_EQ(log.takeLines().back(), "analytics event bpm_changed");
}

}  // namespace
