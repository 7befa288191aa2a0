// The end of a course song as the course holder drives it: the tracking handler of the notes
// holder uploads the song to the test web service, and the rewards of the answer are recorded on
// the chapter being played.
#include "play_session_test.h"

#include "state/course_model.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

class SongRewardsTest : public PlaySessionTest {
protected:
    void SetUp() override
    {
        PlaySessionTest::SetUp();
        Chapter played;
        played.id = 11;
        courses.updateChapters({played});
    }

    // Plays the song as a performance of the level and ends it the way the course holder does.
    void playAndEnd()
    {
        highway = playedSong();
        tracking.startSongActivityTracking(TrackingPlayMode::performance, moderateLevelOfChapter11, highway->drumNoteCount());
        const auto done = courses.calculateAchievements(notes, *highway);
        await(done);
    }

    CourseModel courses;
    std::unique_ptr<NoteHighwayModel> highway;
};

TEST_F(SongRewardsTest, TheRewardsOfTheUploadReachTheChapterBeingPlayed)
{
    courses.selectChapter(courses.chapters()[0], std::nullopt);
    service.scriptAnswer("POST", sessionPath, threeRodsEarned());
    playAndEnd();
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0]["data"], expectedSongSamples());
    EXPECT_EQ(courses.pendingRewards().tensionRods, 3);
    EXPECT_TRUE(courses.pendingRewards().chapterOpened) << "3 Moderate rods on a chapter that had none open the next one";
    EXPECT_TRUE(tracking.sessions().at(0).isFreePlay());
}

TEST_F(SongRewardsTest, WhatEndsWithoutRewardsRecordsNothingAndNeverFails)
{
    struct Case {
        const char* what;
        bool playingAChapter;
        std::optional<ServiceAnswer> answer;
        bool sessionKept;
    };
    const Case cases[] = {
        {"a song not started from a chapter is uploaded all the same", false, std::nullopt, false},
        {"a server error keeps the session for the next end", true, ServiceAnswer::error(500, "internal"), true},
        {"an answer that is not a list is no reward", true, ServiceAnswer::json(Json::object()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearLog();
        courses.selectChapter(c.playingAChapter ? courses.chapters()[0] : nullptr, std::nullopt);
        courses.earnedTensionRods(2);  // an earlier reward not yet presented
        if (c.answer)
            service.scriptAnswer("POST", sessionPath, *c.answer);
        playAndEnd();
        EXPECT_EQ(uploads().size(), 1u);
        EXPECT_EQ(courses.pendingRewards().tensionRods, 2) << "stays as it was";
        const auto& open = tracking.sessions();
        const bool songKept = std::any_of(open.begin(), open.end(), [](const ActivityTracking& s) { return !s.isFreePlay(); });
        EXPECT_EQ(songKept, c.sessionKept);
        if (songKept)
            await(tracking.endActivityTracking(*highway));  // it goes up with the next end of a song
    }
}

}  // namespace
}  // namespace kelvanto::testing
