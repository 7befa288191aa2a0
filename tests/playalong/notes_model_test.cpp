// The notes holder: strokes from the host and from the app, the drum-hit event, the play-session
// samples, the device-list update, and the refusal of wrongly typed messages.
#include "state/notes_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/native_messaging.h"
#include "support/notes_root_holders.h"

#include <gtest/gtest.h>

using namespace kelvanto;
using kelvanto::runtime::PortValue;

namespace {

// The constructor body opens a free-play session once the members exist, so samples() can read
// session 0 in each test. Every test starts with one empty session, an empty event record and a
// notification count of zero.
struct NotesFixture : ::testing::Test {
    NotesFixture() { notes.activityTrackingHandler().startFreePlayTracking(); }

    // The samples of the open free-play session.
    const std::vector<TrackingSessionDataRequest>& samples() { return notes.activityTrackingHandler().sessions().at(0).samples; }

    // 1.7e9 s and 123 ms after the epoch.
    platform::ManualWallClock clock{platform::Instant(std::chrono::milliseconds(1'700'000'000'123))};
    // Declaration order matters: the holder is built from the clock above it, and the subscription
    // below is destroyed before the counter its callback increments.
    NotesModel notes{clock};
    analytics::RecordingAnalyticsSink events{analytics::AnalyticsController::instance().client()};
    int notifications = 0;
    runtime::Subscription subscription = notes.addListener([this] { ++notifications; });

    // Builds the five-field form of a stroke. Each value gets its exact variant type, since an int
    // in place of a double is refused.
    static PortPayload noteOn(const std::string& device, int note, double velocity, double time = 12.5)
    {
        return {PortValue(device), PortValue(int32_t{10}), PortValue(int32_t(note)), PortValue(velocity), PortValue(time)};
    }
    // Reads the third parameter of the newest event. At least one event must have been logged, as
    // back() on an empty vector is undefined.
    std::string lastLocation() const
    {
        const auto& parameters = *events.events.back().parameters;
        return std::get<std::string>(parameters.at(2).second);
    }
};

TEST_F(NotesFixture, HostStrokeBecomesTheLastNoteNotifiesLogsAndFeedsOpenSessions)
{
    // The velocity stays 101.7 in the last note but is cut, not rounded, to 101 in the sample. The
    // sample's time comes from the wall clock, not from the message's 3.25.
    notes.handleNoteOn(noteOn("AA:BB", 38, 101.7, 3.25));

    ASSERT_TRUE(notes.lastNote().has_value());
    EXPECT_EQ(*notes.lastNote(), (Note{"AA:BB", 38, 101.7, 3.25}));
    EXPECT_TRUE(notes.lastNoteAt().has_value());
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(notes.noteSequence(), 1u);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].name, "drum_hit");
    EXPECT_EQ(std::get<std::string>(events.events[0].parameters->at(0).second), "snare");
    EXPECT_EQ(std::get<std::string>(events.events[0].parameters->at(1).second), "Standard");
    ASSERT_EQ(samples().size(), 1u);
    EXPECT_EQ(samples()[0].note, 38);
    EXPECT_EQ(samples()[0].velocity, 101);
    EXPECT_EQ(samples()[0].time, 1'700'000'000.123) << "the arrival in seconds, to the millisecond";
}

TEST_F(NotesFixture, DrumHitLocationIsFootForKickAndPedalOnly)
{
    const std::vector<std::pair<int, std::string>> cases = {{36, "foot"}, {44, "foot"}, {42, "stick"}, {60, "stick"}};
    for (const auto& [note, location] : cases) {
        notes.handleNoteOn(noteOn("AA:BB", note, 90.0));
        EXPECT_EQ(lastLocation(), location) << note;
    }
    // The last case, note 60, has no drum name, so its first parameter falls back to "unknown".
    EXPECT_EQ(std::get<std::string>(events.events.back().parameters->at(0).second), "unknown");
}

TEST_F(NotesFixture, AStrokeCarriesTheMomentItsMidiInputReceivedItWhenTheHostSaysIt)
{
    PortPayload stamped = noteOn("AA:BB", 38, 100.0);
    // The sixth value is optional: with it the note has a receive time, without it the field is
    // empty.
    stamped.push_back(PortValue(5000.25));
    notes.handleNoteOn(stamped);
    EXPECT_EQ(notes.lastNote()->receivedAt, std::optional<double>(5000.25));
    // The second stroke checks that the earlier stamp isn't carried over.
    notes.handleNoteOn(noteOn("AA:BB", 38, 100.0));
    EXPECT_EQ(notes.lastNote()->receivedAt, std::nullopt) << "judged at its arrival";
}

TEST_F(NotesFixture, WronglyTypedStrokeChangesNothing)
{
    PortPayload good = noteOn("AA:BB", 36, 90.0);
    good.push_back(PortValue(5000.25));
    for (size_t index = 0; index < good.size(); ++index) {
        // One field at a time gets another type, the optional sixth included, so each type check
        // is exercised alone.
        PortPayload bad = good;
        if (std::holds_alternative<double>(good[index]))
            bad[index] = int32_t{90};
        else if (std::holds_alternative<int32_t>(good[index]))
            bad[index] = 90.0;
        else
            bad[index] = int32_t{1};
        EXPECT_THROW(notes.handleNoteOn(bad), std::invalid_argument) << index;
    }
    // Dropping two values leaves four, one short of the smallest valid message; dropping one would
    // leave the valid form without a stamp.
    EXPECT_THROW(notes.handleNoteOn(PortPayload(good.begin(), good.end() - 2)), std::invalid_argument);
    // A refusal has to come before any state is touched: no note, notification, event or sample
    // may remain.
    EXPECT_FALSE(notes.lastNote().has_value());
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(events.events.empty());
    EXPECT_TRUE(samples().empty());
}

TEST_F(NotesFixture, ManualStrokeUsesPadAsTimeAndWritesNoSample)
{
    notes.setPresetName("Jazz");
    // Pad 4 becomes the time 4.0, and the velocity is a fixed 89.6.
    notes.playNoteManually(4, 45);

    EXPECT_EQ(*notes.lastNote(), (Note{"manual", 45, 89.6, 4.0}));
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(samples().empty());
    EXPECT_EQ(lastLocation(), "manual");
    EXPECT_EQ(std::get<std::string>(events.events.back().parameters->at(1).second), "Jazz");
}

TEST_F(NotesFixture, DeviceUpdateKeepsOnlyANoteOfAConnectedSensorAndAlwaysNotifies)
{
    struct Case {
        bool manual;
        std::vector<std::string> connected;
        bool kept;
    };
    // In the last case a manual note is dropped even though "manual" is in the connected list.
    const std::vector<Case> cases = {
        {false, {"AA:BB", "CC:DD"}, true},
        {false, {"CC:DD"}, false},
        {false, {}, false},
        {true, {"AA:BB", "manual"}, false},
    };
    for (const auto& c : cases) {
        if (c.manual)
            notes.playNoteManually(1, 38);
        else
            notes.handleNoteOn(noteOn("AA:BB", 38, 90.0));
        const int before = notifications;
        // Read after the stroke, so only the device update could change it.
        const uint64_t sequence = notes.noteSequence();
        notes.updateDevices(c.connected);
        EXPECT_EQ(notes.lastNote().has_value(), c.kept);
        EXPECT_EQ(notifications, before + 1);
        EXPECT_EQ(notes.noteSequence(), sequence) << "a device update brings no new stroke";
    }
    notes.updateDevices({});
    EXPECT_FALSE(notes.lastNote().has_value());
}

TEST_F(NotesFixture, DispatcherDeliversStrokesAndDropsWrongOnesWithoutThrowing)
{
    kelvanto::testing::NotesRootHolders root(&notes);
    HostMessageReferences references;

    // Method name first, then the five stroke fields. Index 4, the velocity, is an int where a
    // double is needed.
    runtime::PortMessage bad{PortValue(std::string("handleNoteOn")),
                             PortValue(std::string("AA")),
                             PortValue(int32_t{1}),
                             PortValue(int32_t{36}),
                             PortValue(int32_t{90}),
                             PortValue(1.0)};
    EXPECT_NO_THROW(routeNativeMessage(bad, references, &root));
    EXPECT_FALSE(notes.lastNote().has_value());

    runtime::PortMessage good = bad;
    // Only the velocity's type differs from the dropped message, so the type alone decides
    // delivery.
    good[4] = PortValue(90.0);
    routeNativeMessage(good, references, &root);
    ASSERT_TRUE(notes.lastNote().has_value());
    EXPECT_EQ(notes.lastNote()->midiNote, 36);
}

}  // namespace
