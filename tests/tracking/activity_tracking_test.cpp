// Play sessions from the host's strokes to the test web service: the notes holder feeds its
// tracking handler, a song's judged notes come from a real note highway holder, the wall clock is
// a manual one, and every upload is read back from the service's request log.
#include "play_session_test.h"

#include "services/database/sync_database_service.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

// Sends strokes and song starts into the tracking handler, ends activities, and checks both the
// request bodies that went up and the sessions left behind. Strokes gather as samples in an open
// free-play session, while a song session takes its samples from the note highway handed to the
// end call. Ending without a highway uploads free play only; ending with one uploads the song
// sessions. An end returns a task, so a request can be out while further strokes or ends arrive,
// and several cases rest on that gap between the call and its await. A failed upload leaves its
// session open for the next end.
Json freePlaySample(int note, double time, int velocity)
{
    // The seven judging fields are present as null, because the comparison is on whole objects and
    // a missing key would not equal a null one.
    return {{"note", note},
            {"time", time},
            {"velocity", velocity},
            {"timingAccuracyType", nullptr},
            {"streak", nullptr},
            {"refNote", nullptr},
            {"refTime", nullptr},
            {"refVelocity", nullptr},
            {"timingAccuracy", nullptr},
            {"dynamicConsistency", nullptr}};
}

TEST_F(PlaySessionTest, FreePlayGoesUpFromItsFirstStrokeWhenItEnds)
{
    tracking.startFreePlayTracking();
    tracking.startFreePlayTracking();
    ASSERT_EQ(tracking.sessions().size(), 1u) << "one free-play session at a time";

    // Without a stroke nothing goes up and the session ends.
    EXPECT_TRUE(await(tracking.endActivityTracking()).empty());
    // Reads the service's request log, so this shows that no request was made at all, not merely
    // that the answer was empty.
    EXPECT_TRUE(uploads().empty());
    EXPECT_TRUE(tracking.sessions().empty());

    tracking.startFreePlayTracking();
    notes.playNoteManually(2, 38);  // a tap on the kit picture is no sample
    // The helper sets the wall clock before it reports the stroke, so 90.75 becomes the sample's
    // time. The velocity has a fraction on purpose: 101.7 must go up as 101, cut off and not
    // rounded to 102.
    stroke(38, 101.7, 90.75);
    stroke(36, 64.0, 91.5);
    // Moves the clock well past the last stroke at 91.5, so that an end time taken from that
    // stroke would show up as wrong.
    clock.set(at(120));
    EXPECT_TRUE(await(tracking.endActivityTracking()).empty()) << "free play passes no rewards on";

    ASSERT_EQ(uploads().size(), 1u);
    const Json session = uploads()[0];
    EXPECT_EQ(session["startTs"], opening + 90) << "the second of the first stroke, not of the opening";
    EXPECT_EQ(session["endTs"], opening + 120);
    EXPECT_EQ(session["playMode"], "FreePlay");
    // The keys must be there with a null value. The contains check comes first so that a missing
    // key is never read from the const object.
    for (const char* key : {"chapterPartId", "sectionNote", "sectionVelocity", "tagId", "totalNotes", "totalNotesHands",
                            "totalNotesFeet", "sections"})
        EXPECT_TRUE(session.contains(key) && session[key].is_null()) << key;
    EXPECT_EQ(session["data"], Json::array({freePlaySample(38, opening + 90.75, 101), freePlaySample(36, opening + 91.5, 64)}));
    EXPECT_TRUE(tracking.sessions().empty());
}

TEST_F(PlaySessionTest, AFailedFreePlayUploadKeepsTheSessionAndStrokesDuringAnUploadStay)
{
    tracking.startFreePlayTracking();
    stroke(38, 90, 1);
    // The scripted error answers one request only, so the retry further down gets the service's
    // normal answer.
    service.scriptError("POST", sessionPath, 500, "internal");
    EXPECT_EQ(failureMessage(awaitFailure(tracking.endActivityTracking())), "internal");
    ASSERT_EQ(tracking.sessions().size(), 1u);
    EXPECT_EQ(tracking.sessions()[0].samples.size(), 1u);

    stroke(42, 90, 2);
    // Deliberately not awaited yet: the request body is fixed by this call, with strokes 38 and
    // 42, and the next stroke falls between sending and answer.
    const auto retried = tracking.endActivityTracking();
    stroke(46, 90, 3);  // its request is built already, its answer not yet read
    await(retried);
    ASSERT_EQ(uploads().size(), 2u);
    EXPECT_EQ(uploads()[1]["data"].size(), 2u) << "the kept stroke and the new one";
    ASSERT_EQ(tracking.sessions().size(), 1u);
    // A successful upload removes just the samples it carried. Stroke 46 came later, so it remains
    // and keeps the session open.
    ASSERT_EQ(tracking.sessions()[0].samples.size(), 1u);
    EXPECT_EQ(tracking.sessions()[0].samples[0].note, 46);

    await(tracking.endActivityTracking());
    ASSERT_EQ(uploads().size(), 3u);
    EXPECT_EQ(uploads()[2]["data"], Json::array({freePlaySample(46, opening + 3.0, 90)})) << "each stroke goes up once";
    EXPECT_TRUE(tracking.sessions().empty());
}

TEST_F(PlaySessionTest, AnEndOfFreePlayDuringAnUploadSendsOnlyTheStrokesThatUploadLacks)
{
    // The window loses the focus and is then minimised: two ends while the first upload is out.
    tracking.startFreePlayTracking();
    stroke(38, 90, 1);
    stroke(42, 90, 2);
    const auto first = tracking.endActivityTracking();
    stroke(46, 90, 3);
    // The first request already carries 38 and 42 although its answer is still out, so this end
    // may send only 46.
    const auto second = tracking.endActivityTracking();
    // Awaited in reverse order; the session must be gone once both are done.
    await(second);
    await(first);

    ASSERT_EQ(uploads().size(), 2u);
    EXPECT_EQ(uploads()[0]["data"], Json::array({freePlaySample(38, opening + 1.0, 90), freePlaySample(42, opening + 2.0, 90)}));
    EXPECT_EQ(uploads()[1]["data"], Json::array({freePlaySample(46, opening + 3.0, 90)})) << "each stroke goes up once";
    EXPECT_TRUE(tracking.sessions().empty());
}

TEST_F(PlaySessionTest, ASongGoesUpWithItsJudgedNotesAndBringsItsRewardsBack)
{
    // The song start ends free play first.
    tracking.startFreePlayTracking();
    stroke(38, 90, 1);
    await(tracking.endActivityTracking());
    auto highway = playedSong();
    // The clock still stands at second 1 from the free-play stroke, since judging notes on the
    // highway does not move it. That second becomes the song's startTs, and the stroke at second 5
    // must not change it.
    tracking.startSongActivityTracking(TrackingPlayMode::performance, moderateLevelOfChapter11, highway->drumNoteCount());
    stroke(38, 90, 5);  // a stroke during the song: replaced by the judged notes

    // A lifecycle change during the song changes nothing.
    EXPECT_TRUE(await(tracking.endActivityTracking()).empty());
    ASSERT_EQ(uploads().size(), 1u);
    ASSERT_EQ(tracking.sessions().size(), 1u);

    clock.set(at(300));
    service.scriptAnswer("POST", sessionPath, threeRodsEarned());
    // The judged notes have to be taken from the highway before this call returns, because the
    // reset on the next line comes before the upload's answer is awaited.
    const auto ending = tracking.endActivityTracking(*highway);
    highway->reset();  // as the practice exits do, right after the call returns
    const std::vector<TrackingSessionResponse> rewards = await(ending);

    ASSERT_EQ(uploads().size(), 2u);
    const Json session = uploads()[1];
    EXPECT_EQ(session["playMode"], "Performance");
    EXPECT_EQ(session["chapterPartId"], moderateLevelOfChapter11);
    EXPECT_EQ(session["startTs"], opening + 1);
    EXPECT_EQ(session["endTs"], opening + 300);
    EXPECT_EQ(session["totalNotes"], 6);
    // Of the six samples, the missed hi-hat (42) and the misplayed stroke (49) count for neither
    // hands nor feet. The early kick and the late pedal do count for the feet, although their
    // timing accuracy is 0.
    EXPECT_EQ(session["totalNotesHands"], 1) << "the snare; the hit of consistency 0 counts nowhere";
    EXPECT_EQ(session["totalNotesFeet"], 2) << "kick and hi-hat pedal";
    EXPECT_EQ(session["data"], expectedSongSamples());

    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].chapterId, 11);
    EXPECT_EQ(rewards[0].difficulty, "Moderate");
    EXPECT_EQ(rewards[0].earnedType(), EarnedType::tensionRod);
    EXPECT_EQ(rewards[0].earnedTensionRods, 3);

    ASSERT_EQ(tracking.sessions().size(), 1u);
    EXPECT_TRUE(tracking.sessions()[0].isFreePlay()) << "free play opens again";
    EXPECT_TRUE(tracking.sessions()[0].samples.empty());
}

TEST_F(PlaySessionTest, ASecondEndOfTheSongWhileItsUploadIsOutDoesNotSendItAgain)
{
    // The results screen ends the song and, before that upload is answered, the menu's exit too.
    auto highway = playedSong();
    tracking.startSongActivityTracking(TrackingPlayMode::performance, moderateLevelOfChapter11, highway->drumNoteCount());
    service.scriptAnswer("POST", sessionPath, threeRodsEarned());
    const auto fromResults = tracking.endActivityTracking(*highway);
    // The session is still listed here because its upload is unanswered, so the second end has to
    // recognise that it is already on its way.
    const auto fromMenu = tracking.endActivityTracking(*highway);
    highway->reset();
    // The second end succeeds with an empty list instead of failing or repeating the rewards.
    EXPECT_TRUE(await(fromMenu).empty());
    EXPECT_EQ(await(fromResults).size(), 1u) << "the rewards reach the first caller";

    ASSERT_EQ(uploads().size(), 1u) << "the session goes up once";
    EXPECT_EQ(uploads()[0]["data"], expectedSongSamples());
    // Two ends of the same song must still open just one free-play session.
    ASSERT_EQ(tracking.sessions().size(), 1u);
    EXPECT_TRUE(tracking.sessions()[0].isFreePlay());
}

TEST_F(PlaySessionTest, EverySongSessionGoesUpOnceThoughAnUploadFails)
{
    auto highway = playedSong();
    tracking.startSongActivityTracking(TrackingPlayMode::practiceSong, 111, highway->drumNoteCount());
    // Starting a second song without ending the first keeps both sessions, and one end then
    // uploads them in the order they were started.
    tracking.startSongActivityTracking(TrackingPlayMode::performance, moderateLevelOfChapter11, highway->drumNoteCount());
    // The answers are used up in order: an empty reward list for the practice session, the error
    // for the performance, and the rewards for the performance's retry.
    service.scriptAnswer("POST", sessionPath, ServiceAnswer::json(Json::array()));
    service.scriptError("POST", sessionPath, 500, "internal");
    service.scriptAnswer("POST", sessionPath, threeRodsEarned());
    EXPECT_EQ(failureMessage(awaitFailure(tracking.endActivityTracking(*highway))), "internal");
    ASSERT_EQ(tracking.sessions().size(), 1u) << "the uploaded session is gone, the failed one kept, no free play opened";
    EXPECT_EQ(tracking.sessions()[0].song->chapterPartId, moderateLevelOfChapter11);

    // The highway was not reset after the failure, so the retry can read the same judged notes
    // again.
    const auto rewards = await(tracking.endActivityTracking(*highway));
    EXPECT_EQ(rewards.size(), 1u);
    std::vector<Json> modes;
    for (const Json& session : uploads()) {
        modes.push_back(session["playMode"]);
        EXPECT_EQ(session["data"], expectedSongSamples()) << "every session carries all of the song's judged notes";
    }
    // The log also holds the request that was answered with an error, hence Performance twice,
    // while PracticeSong must not be repeated.
    EXPECT_EQ(modes, (std::vector<Json>{"PracticeSong", "Performance", "Performance"}));
}

TEST_F(PlaySessionTest, AFreePlaySessionBehindASongWaitsForTheNextEndOfFreePlay)
{
    tracking.startFreePlayTracking();
    stroke(38, 90, 1);
    auto highway = playedSong();
    tracking.startSongActivityTracking(TrackingPlayMode::performance, moderateLevelOfChapter11, highway->drumNoteCount());
    stroke(42, 90, 2);
    await(tracking.endActivityTracking(*highway));
    // The waiting free-play session is kept as it is; the end of the song must not open another
    // one beside it.
    ASSERT_EQ(tracking.sessions().size(), 1u);
    EXPECT_TRUE(tracking.sessions()[0].isFreePlay());
    EXPECT_EQ(tracking.sessions()[0].samples.size(), 2u) << "its stroke and the one during the song";

    await(tracking.endActivityTracking());
    EXPECT_EQ(uploads().back()["playMode"], "FreePlay");
    EXPECT_TRUE(tracking.sessions().empty());
}

TEST_F(PlaySessionTest, ASessionOfAnAccountThatSignedOutIsDroppedNotUploaded)
{
    tracking.startFreePlayTracking();
    stroke(38, 90, 1);
    SyncDatabaseService::startNewGeneration();  // part of the sign-out reset
    // Someone is signed in again when the session ends, so the upload is left out because the
    // session belongs to the earlier generation and not for lack of an account.
    signIn(content_ids::soloEmail);
    EXPECT_TRUE(await(tracking.endActivityTracking()).empty());
    EXPECT_TRUE(uploads().empty());
    EXPECT_TRUE(tracking.sessions().empty());

    tracking.startFreePlayTracking();
    EXPECT_EQ(tracking.sessions().size(), 1u) << "the next account's free play";
}

}  // namespace
}  // namespace kelvanto::testing
