// The activity endpoints over real HTTP to the test web service: the query of a period's report
// with its encoded time-zone name, the play-session upload and its rewards, a chapter's plays,
// failures; and the activity model driven through them.
#include "state/activity_model.h"
#include "runtime/ManualScheduler.h"
#include "scoped_time_zone.h"
#include "services/api/activity_api_service.h"
#include "services/api/error_response.h"
#include "utils/time/local_calendar.h"
#include "support/web_service_test.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

using platform::LocalDateTime;
using platform::localDateTime;
using platform::localInstant;
using testing_support::ScopedTimeZone;

// A song session of the level with this id, as the tracking uploads it: its two notes struck perfectly.
Json songSession(std::int64_t levelId, std::int64_t start, std::int64_t end)
{
    // The played time equals the reference time and the played velocity equals the reference
    // velocity, which is what makes each note count as perfect.
    const auto perfect = [](double time) {
        return Json{{"note", 38},
                    {"time", time},
                    {"velocity", 90},
                    {"timingAccuracyType", "Perfect"},
                    {"streak", 1},
                    {"refNote", 38},
                    {"refTime", time},
                    {"refVelocity", 90},
                    {"timingAccuracy", 1.0},
                    {"dynamicConsistency", 0.9}};
    };
    // The counts have to agree with the data array: two notes, both played by hand, so the total
    // and the hands count are 2 and the feet count is 0. Adding a note to the array means changing
    // the counts as well.
    return {{"startTs", start},         {"endTs", end},           {"playMode", "Performance"},
            {"chapterPartId", levelId}, {"sectionNote", nullptr}, {"sectionVelocity", nullptr},
            {"tagId", nullptr},         {"totalNotes", 2},        {"totalNotesHands", 2},
            {"totalNotesFeet", 0},      {"sections", nullptr},    {"data", Json::array({perfect(1.5), perfect(2.0)})}};
}

// Each test body starts as the signed-in drummer with the test web service running. A test that
// needs the signed-out state has to remove the token itself, as the last failure case does.
class ActivityEndpointsTest : public WebServiceTest {
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        signIn(content_ids::drummerEmail);
    }
};

TEST_F(ActivityEndpointsTest, APeriodIsAskedForWithItsBoundsAndTheEncodedZoneName)
{
    struct Case {
        const char* interval;
        std::int64_t start;
        std::int64_t end;
        bool detailed;
        const char* zone;
        const char* expectedQuery;
    };
    // The bounds are sent as given and are not worked out from the zone. The first pair spans
    // 601200 seconds, 167 hours, a New York week that loses an hour to the spring change. The
    // second zone name has two slashes, so it shows that each of them is encoded.
    const Case cases[] = {
        {"days", 1772946000, 1773547200, false, "America/New_York",
         "start=1772946000&end=1773547200&detailed=false&timezone=America%2FNew_York&startOfWeekDay=0"},
        {"days", 1774738800, 1774821600, true, "America/Argentina/Buenos_Aires",
         "start=1774738800&end=1774821600&detailed=true&timezone=America%2FArgentina%2FBuenos_Aires&startOfWeekDay=0"},
        {"months", 1767222000, 1798758000, false, "Europe/Berlin",
         "start=1767222000&end=1798758000&detailed=false&timezone=Europe%2FBerlin&startOfWeekDay=0"},
    };
    for (const Case& c : cases) {
        // The log is emptied per case because two cases use the same path; otherwise the count of
        // exactly one request below would fail on the second.
        service.clearLog();
        const TrackingResponse report =
            await(ActivityApiService::fetchActivityTracking(c.interval, c.start, c.end, c.detailed, c.zone));
        const auto sent = service.requestsTo("GET", std::string("/tracking/") + c.interval);
        ASSERT_EQ(sent.size(), 1u) << c.zone;
        EXPECT_EQ(sent[0].query, c.expectedQuery);
        EXPECT_EQ(sent[0].header("Authentication").empty(), false);
        // Details are present exactly when they were asked for, so the flag is checked in the
        // answer as well as in the query.
        EXPECT_EQ(report.details.has_value(), c.detailed);
    }
    EXPECT_EQ(ActivityApiService::activityTrackingPath("days", 0, 86400, true, "UTC"),
              "/tracking/days?start=0&end=86400&detailed=true&timezone=UTC&startOfWeekDay=0");
    // The interval becomes part of the path, so a value with slashes in it would address another
    // endpoint. The path builder throws before a request exists.
    EXPECT_THROW(ActivityApiService::activityTrackingPath("days/../users", 0, 1, false, "UTC"), std::invalid_argument);
}

TEST_F(ActivityEndpointsTest, TheModelLoadsAWeekOverADaylightSavingChangeInTheSystemZone)
{
    struct Case {
        const char* zone;
        LocalDateTime selected;  // a Wednesday noon
        const char* expectedQuery;
        LocalDateTime firstSlot;
    };
    // Both weeks start on a Sunday at local midnight. New York's lasts 608400 seconds, 169 hours,
    // because the autumn change adds one; Berlin's lasts 601200 seconds, 167 hours, because the
    // spring change removes one. Adding seven times 86400 to the start would miss both ends.
    const Case cases[] = {
        {"America/New_York",
         {2026, 11, 4, 12},
         "start=1793505600&end=1794114000&detailed=false&timezone=America%2FNew_York&startOfWeekDay=0",
         {2026, 11, 1, 12}},
        {"Europe/Berlin",
         {2026, 4, 1, 12},
         "start=1774738800&end=1775340000&detailed=false&timezone=Europe%2FBerlin&startOfWeekDay=0",
         {2026, 3, 29, 12}},
    };
    for (const Case& c : cases) {
        // The zone has to be in force before the next conversions, since noon is a local time and
        // means a different instant in each zone.
        ScopedTimeZone zone(c.zone);
        service.clearLog();
        const auto wednesdayNoon = localInstant(c.selected);
        const auto noon = platform::unixSeconds(wednesdayNoon);
        // Assigning the list replaces whatever sessions the drummer had, so the only playtime in
        // the week is these 600 seconds from Wednesday noon.
        service.withContent([&](ServiceContent& content) {
            content.playOf(content_ids::drummerEmail).sessions = {songSession(112, noon, noon + 600)};
        });
        // The clock and the scheduler are declared before the model and so are destroyed after it.
        // This scheduler is never advanced here, so the periodic date check cannot add anything to
        // the outcome.
        platform::ManualWallClock clock(wednesdayNoon);
        runtime::ManualScheduler minuteChecks;
        ActivityModel model(ActivityModel::Dependencies::withWebService(clock, minuteChecks));

        model.typeChanged(ActivityType::week);
        // The answer comes over real HTTP, so the messages are pumped until the report is stored
        // instead of a manual scheduler being run.
        ASSERT_TRUE(pumpMessagesUntil([&] { return model.report().has_value(); }, 10000)) << c.zone;

        const auto sent = service.requestsTo("GET", "/tracking/days");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].query, c.expectedQuery);
        const auto playtime = model.playtime();
        ASSERT_EQ(playtime.size(), 7u) << c.zone;
        for (int i = 0; i < 7; ++i) {
            LocalDateTime expected = c.firstSlot;
            // The day number may run past the end of the month, and the round trip through an
            // instant normalises it: Berlin's slot 3 is 29 + 3 = 32 March, which becomes 1 April.
            // The hour stays at noon across the clock change.
            expected = localDateTime(localInstant(expected.year, expected.month, expected.day + i, expected.hour));
            EXPECT_EQ(localDateTime(playtime[i].date), expected) << c.zone << " slot " << i;
            // Entry 1 is the courses time. Counting from Sunday as slot 0, Wednesday is slot 3,
            // the only one with the session's 600 seconds.
            EXPECT_EQ(playtime[i].entries[1].seconds, i == 3 ? 600 : 0) << c.zone << " slot " << i;
        }
    }
}

TEST_F(ActivityEndpointsTest, APlaySessionGoesUpAsItIsAndItsRewardsComeBack)
{
    const auto rewards = await(ActivityApiService::sendTrackingSession(songSession(112, 1000, 1600)));
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].chapterId, 11);
    EXPECT_EQ(rewards[0].difficulty, "Moderate");
    // The received body is compared as JSON with a freshly built session, so a field added,
    // dropped or renamed on the way would show, null fields included.
    EXPECT_EQ(service.requestsTo("POST", "/tracking/play-session").at(0).json(), songSession(112, 1000, 1600));
}

TEST_F(ActivityEndpointsTest, UploadAnswersMustBeALists)
{
    // An empty list is a valid answer and means that there are no rewards.
    service.scriptAnswer("POST", "/tracking/play-session", ServiceAnswer::json(Json::array()));
    EXPECT_TRUE(await(ActivityApiService::sendTrackingSession(songSession(112, 1, 2))).empty());

    // An empty object also holds no rewards but has the wrong shape, so it must fail instead of
    // passing for an empty list.
    service.scriptAnswer("POST", "/tracking/play-session", ServiceAnswer::json(Json::object()));
    const auto failure = awaitFailure(ActivityApiService::sendTrackingSession(songSession(112, 1, 2)));
    EXPECT_THROW(std::rethrow_exception(failure), ResponseFormatError);
}

TEST_F(ActivityEndpointsTest, AChaptersLatestAndBestPlays)
{
    // The uploads are awaited one after the other, so both sessions are stored before the chapter
    // is read. The latest plays hold only the later session's 100 seconds, while the best plays
    // add up both levels: 300 + 100 = 400.
    await(ActivityApiService::sendTrackingSession(songSession(111, 1000, 1300)));
    await(ActivityApiService::sendTrackingSession(songSession(113, 5000, 5100)));
    const TrackingChapterResponse plays = await(ActivityApiService::fetchChapterTracking(11));
    EXPECT_EQ(plays.latest.overall.coursesTime, 100);
    EXPECT_EQ(plays.best.overall.coursesTime, 400);
    EXPECT_EQ(service.requestsTo("GET", "/tracking/chapter/11").size(), 1u);
}

TEST_F(ActivityEndpointsTest, FailuresArriveAsErrorResponses)
{
    struct Case {
        const char* what;
        std::function<void()> script;
        std::string expectedMessage;
    };
    const std::string path = "/tracking/days";
    // The signed-out case has to stay last: it erases the token and nothing signs in again, while
    // the cases before it need the token to get as far as the service.
    const Case cases[] = {
        {"an error body", [&] { service.scriptError("GET", path, 500, "server-error"); }, "server-error"},
        {"no answer in time", [&] { service.scriptDelay("GET", path, slowAnswer); }, "network-issue"},
        {"signed out", [&] { secureStore.erase(platform::tokenStringKey); }, "not-logged-in"},
    };
    for (const Case& c : cases) {
        // Each failure is prepared just before its own request, so one case's script cannot be
        // used up by another.
        c.script();
        const auto failure = awaitFailure(ActivityApiService::fetchActivityTracking("days", 0, 86400, true, "UTC"));
        EXPECT_EQ(failureMessage(failure), c.expectedMessage) << c.what;
        EXPECT_THROW(std::rethrow_exception(failure), runtime::ErrorResponse) << c.what;
    }
}

}  // namespace
}  // namespace kelvanto::testing
