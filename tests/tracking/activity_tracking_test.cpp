// Play sessions from their first stroke to their upload, with a settable clock and uploads the
// test completes by hand on the manual scheduler; and one upload to the test web service.
#include "database/DatabaseTestSupport.h"
#include "runtime/ManualScheduler.h"
#include "services/api/handle_api_error.h"
#include "services/database/sync_database_service.h"
#include "services/tracking/activity_tracking_handler.h"
#include "support/web_service_test.h"

#include <gtest/gtest.h>

#include <deque>

namespace kelvanto::testing {
namespace {

using namespace std::chrono;

constexpr std::int64_t opening = 1'700'000'000;  // Unix seconds when the test starts

// Uploads that wait until the test answers or fails them.
class HeldUploads {
public:
    ActivityTrackingHandler::Uploader uploader()
    {
        return [this](Json session) {
            sent.push_back(session);
            pending.emplace_back();
            return pending.back().task();
        };
    }
    void answer(std::vector<Json> rewards = {})
    {
        pending.front().complete(std::move(rewards));
        pending.pop_front();
    }
    void fail()
    {
        pending.front().fail(runtime::ErrorResponse::networkIssue());
        pending.pop_front();
    }

    std::vector<Json> sent;
    std::deque<runtime::Completer<std::vector<Json>>> pending;
};

class ActivityTrackingTest : public DatabaseFolderTest {
protected:
    void SetUp() override
    {
        DatabaseFolderTest::SetUp();
        DatabaseHandler::setupDatabaseNow();
    }

    void at(std::int64_t seconds) { now = system_clock::time_point(std::chrono::seconds(seconds)); }
    void stroke(std::int64_t note, double secondsAfterOpening, std::int64_t velocity = 90)
    {
        handler.appendRawSample(note, static_cast<double>(opening) + secondsAfterOpening, velocity);
    }

    // Runs the operation as far as it goes now.
    template <typename T>
    runtime::Task<T> run(runtime::Task<T> task)
    {
        scheduler.runUntilIdle();
        return task;
    }

    static TrackingSessionDataRequest judged(std::int64_t note, const char* accuracy, std::optional<double> consistency,
                                             std::optional<std::int64_t> refNote)
    {
        TrackingSessionDataRequest sample;
        sample.note = note;
        sample.time = accuracy == std::string("Missed") ? std::nullopt : std::optional<double>(12.5);
        sample.velocity = accuracy == std::string("Missed") ? std::nullopt : std::optional<std::int64_t>(100);
        sample.timingAccuracyType = accuracy;
        sample.timingAccuracy = accuracy == std::string("Perfect") ? 1.0 : 0.0;
        sample.dynamicConsistency = consistency;
        sample.refNote = refNote;
        return sample;
    }

    runtime::ManualScheduler scheduler;
    runtime::ScopedTaskScheduler installed{scheduler};
    system_clock::time_point now = system_clock::time_point(seconds(opening));
    HeldUploads uploads;
    ActivityTrackingHandler handler{uploads.uploader(), [this] { return now; }};
};

TEST_F(ActivityTrackingTest, FreePlayStartsAtItsFirstStrokeAndOnlyOnce)
{
    handler.startFreePlayTracking();
    handler.startFreePlayTracking();
    ASSERT_EQ(handler.sessions().size(), 1u);

    // Without a stroke nothing goes up and the session ends.
    auto quiet = run(handler.endActivityTracking());
    EXPECT_TRUE(quiet.isDone());
    EXPECT_TRUE(uploads.sent.empty());
    EXPECT_TRUE(handler.sessions().empty());

    handler.startFreePlayTracking();
    stroke(38, 90.75);
    stroke(36, 91.5, 64);
    at(opening + 120);
    auto ending = run(handler.endActivityTracking());
    ASSERT_EQ(uploads.sent.size(), 1u);
    const Json& session = uploads.sent[0];
    EXPECT_EQ(session["startTs"], opening + 90) << "the first stroke's second";
    EXPECT_EQ(session["endTs"], opening + 120);
    EXPECT_EQ(session["playMode"], "FreePlay");
    for (const char* key : {"chapterPartId", "sectionNote", "sectionVelocity", "tagId", "totalNotes", "totalNotesHands", "totalNotesFeet", "sections"})
        EXPECT_TRUE(session.contains(key) && session[key].is_null()) << key;
    ASSERT_EQ(session["data"].size(), 2u);
    EXPECT_EQ(session["data"][1], (Json{{"note", 36}, {"time", opening + 91.5}, {"velocity", 64}, {"timingAccuracyType", nullptr},
                                        {"streak", nullptr}, {"refNote", nullptr}, {"refTime", nullptr}, {"refVelocity", nullptr},
                                        {"timingAccuracy", nullptr}, {"dynamicConsistency", nullptr}}));
    uploads.answer({Json{{"type", "EarnedTensionRods"}}});
    scheduler.runUntilIdle();
    EXPECT_TRUE(ending.result().empty()) << "free play passes no rewards on";
    EXPECT_TRUE(handler.sessions().empty());
}

TEST_F(ActivityTrackingTest, AFailedUploadIsRetriedWithEverythingAndStrokesDuringAnUploadAreKept)
{
    handler.startFreePlayTracking();
    stroke(38, 1);
    auto failed = run(handler.endActivityTracking());
    uploads.fail();
    scheduler.runUntilIdle();
    EXPECT_TRUE(failed.hasFailed());
    (void)failed.failure();
    ASSERT_EQ(handler.sessions().size(), 1u);

    stroke(42, 2);
    auto retried = run(handler.endActivityTracking());
    ASSERT_EQ(uploads.sent.size(), 2u);
    EXPECT_EQ(uploads.sent[1]["data"].size(), 2u) << "the kept stroke and the new one";
    stroke(46, 3);  // arrives while the upload is under way
    uploads.answer();
    scheduler.runUntilIdle();
    retried.result();
    ASSERT_EQ(handler.sessions().size(), 1u);
    ASSERT_EQ(handler.sessions()[0].samples.size(), 1u);
    EXPECT_EQ(handler.sessions()[0].samples[0].note, 46);

    auto last = run(handler.endActivityTracking());
    uploads.answer();
    scheduler.runUntilIdle();
    last.result();
    EXPECT_EQ(uploads.sent[2]["data"].size(), 1u) << "each stroke is uploaded once";
    EXPECT_TRUE(handler.sessions().empty());
}

TEST_F(ActivityTrackingTest, ASongSessionGoesUpWithTheJudgedNotesAndItsTotals)
{
    handler.startFreePlayTracking();
    stroke(38, 1);
    auto freePlay = run(handler.endActivityTracking());
    uploads.answer();
    scheduler.runUntilIdle();
    freePlay.result();

    handler.startSongActivityTracking(TrackingPlayMode::performance, 112, 40);
    stroke(38, 5);  // a stroke during the song: replaced by the judged notes
    const std::vector<TrackingSessionDataRequest> judgedNotes = {
        judged(38, "Perfect", 0.9, 38),    // hand
        judged(36, "Early", 0.5, 36),      // foot (kick)
        judged(45, "Late", 0.7, 44),       // foot: the matched note decides
        judged(42, "Missed", std::nullopt, 42),
        judged(49, "Misplayed", std::nullopt, std::nullopt),
        judged(38, "Late", 0.0, 38),       // consistency 0 counts nowhere
    };
    auto song = run(handler.endActivityTracking(judgedNotes));
    ASSERT_EQ(uploads.sent.size(), 2u);
    const Json& session = uploads.sent[1];
    EXPECT_EQ(session["playMode"], "Performance");
    EXPECT_EQ(session["chapterPartId"], 112);
    EXPECT_EQ(session["totalNotes"], 40);
    EXPECT_EQ(session["totalNotesHands"], 1);
    EXPECT_EQ(session["totalNotesFeet"], 2);
    ASSERT_EQ(session["data"].size(), judgedNotes.size());
    EXPECT_TRUE(session["data"][3]["time"].is_null());
    EXPECT_TRUE(session["data"][3]["velocity"].is_null());
    EXPECT_EQ(session["data"][3]["timingAccuracy"], 0.0);
    EXPECT_TRUE(session["data"][4]["refNote"].is_null());

    uploads.answer({Json{{"type", "EarnedTensionRods"}}});
    scheduler.runUntilIdle();
    EXPECT_EQ(song.result().size(), 1u);
    ASSERT_EQ(handler.sessions().size(), 1u);
    EXPECT_TRUE(handler.sessions()[0].isFreePlay()) << "free play opens again";
}

TEST_F(ActivityTrackingTest, APartialFailureNeverUploadsASessionTwiceAndKeepsTheRest)
{
    handler.startSongActivityTracking(TrackingPlayMode::practiceSong, 111, 10);
    handler.startSongActivityTracking(TrackingPlayMode::performance, 112, 10);
    auto first = run(handler.endActivityTracking({judged(38, "Perfect", 1.0, 38)}));
    uploads.answer();
    scheduler.runUntilIdle();
    uploads.fail();
    scheduler.runUntilIdle();
    EXPECT_TRUE(first.hasFailed());
    (void)first.failure();
    ASSERT_EQ(handler.sessions().size(), 1u);
    EXPECT_EQ(handler.sessions()[0].song->chapterPartId, 112);

    auto second = run(handler.endActivityTracking({judged(38, "Perfect", 1.0, 38)}));
    uploads.answer();
    scheduler.runUntilIdle();
    second.result();
    std::vector<std::int64_t> uploadedParts;
    for (const auto& session : uploads.sent)
        uploadedParts.push_back(session["chapterPartId"]);
    EXPECT_EQ(uploadedParts, (std::vector<std::int64_t>{111, 112, 112}));
}

TEST_F(ActivityTrackingTest, AFreePlaySessionBehindASongIsNotDropped)
{
    handler.startFreePlayTracking();
    stroke(38, 1);
    handler.startSongActivityTracking(TrackingPlayMode::performance, 112, 10);  // ending free play failed before
    auto song = run(handler.endActivityTracking({judged(38, "Perfect", 1.0, 38)}));
    uploads.answer();
    scheduler.runUntilIdle();
    song.result();
    ASSERT_EQ(handler.sessions().size(), 1u);
    EXPECT_TRUE(handler.sessions()[0].isFreePlay());
    EXPECT_EQ(handler.sessions()[0].samples.size(), 1u) << "its strokes wait for the next end of free play";
}

TEST_F(ActivityTrackingTest, ASessionOfAnAccountThatSignedOutIsDroppedNotUploaded)
{
    handler.startFreePlayTracking();
    stroke(38, 1);
    SyncDatabaseService::clearQueue();  // part of the sign-out reset
    auto ending = run(handler.endActivityTracking());
    EXPECT_TRUE(ending.isDone());
    EXPECT_TRUE(uploads.sent.empty());
    EXPECT_TRUE(handler.sessions().empty());

    handler.startFreePlayTracking();
    EXPECT_EQ(handler.sessions().size(), 1u) << "the next account's free play";
}

class ActivityUploadTest : public WebServiceTest {};

TEST_F(ActivityUploadTest, ASongSessionReachesTheWebServiceAndItsRewardsComeBack)
{
    signIn(content_ids::drummerEmail);
    ActivityTrackingHandler handler([](Json session) -> runtime::Task<std::vector<Json>> {
        const HttpResponse answer = co_await withApiErrors(ApiClient::instance().authClient().post("/tracking/play-session", session));
        co_return std::vector<Json>(answer.data.begin(), answer.data.end());
    });
    handler.startSongActivityTracking(TrackingPlayMode::performance, 112, 40);
    TrackingSessionDataRequest hit;
    hit.note = 38;
    hit.timingAccuracyType = "Perfect";
    hit.timingAccuracy = 1.0;
    const auto rewards = await(handler.endActivityTracking({hit}));
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]["chapterId"], 11);
    const auto received = service.requestsTo("POST", "/tracking/play-session");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].json()["chapterPartId"], 112);
    EXPECT_EQ(received[0].json().size(), 12u);
}

}  // namespace
}  // namespace kelvanto::testing
