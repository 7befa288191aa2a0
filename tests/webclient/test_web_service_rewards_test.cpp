// The test web service's rules for what a played level earns, over loopback as the app uploads
// its play sessions: rods from the grade, the best kept, nothing for a failed, quit, silent or
// practice run, the drum head for a passed Challenging run, drum keys by the service's own rule;
// and the history that drummer@example.com starts with, as the Activity tab reads it.
#include "support/web_service_test.h"
#include "web_service/local_days.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kelvanto::testing {
namespace {

// Builds play sessions as JSON, posts them as the signed-in account, and checks both the rewards
// in the answer and the chapter and course rows read afterwards. upload() turns a Run into a
// session, silentUpload() fills one with misses, and rewardsOf() flattens an answer into texts
// that compare in order. The service remembers plays from one post to the next, so the order of
// uploads decides what a run earns. The last test uploads nothing and reads the history the
// accounts start with.
constexpr int notesOfTheRun = 20;

struct Run {
    std::int64_t levelId;
    // A share of the whole run of 20 notes, not of the judged ones, so a run cut short at 10 notes
    // with ratio 1.0 holds 10 perfect strokes.
    double perfectRatio;  // the rest of the notes early; every stroke fully consistent
    int judged = notesOfTheRun;  // fewer: the player quit before the end
    const char* mode = "Performance";
};

Json upload(const Run& run)
{
    // An explicit array, so that a run with no judged notes sends an empty list and not null.
    Json data = Json::array();
    // The cast truncates, so 0.5 is added to round to the nearest note: 0.65 gives 13 of 20, 0.4
    // gives 8, and 0.68 (13.6) gives 14.
    const int perfect = static_cast<int>(run.perfectRatio * notesOfTheRun + 0.5);
    // The perfect strokes come first and the early ones after them. With ratio 0.65, indexes 0 to
    // 12 are perfect and 13 to 19 early.
    for (int index = 0; index < run.judged; ++index)
        data.push_back({{"note", 38},
                        {"time", 1.0 + index},
                        {"velocity", 96},
                        {"timingAccuracyType", index < perfect ? "Perfect" : "Early"},
                        {"streak", index},
                        {"refNote", 38},
                        {"refTime", 1.0 + index},
                        {"refVelocity", 100},
                        {"timingAccuracy", index < perfect ? 1.0 : 0.0},
                        {"dynamicConsistency", 1.0}});
    // totalNotes stays at 20 even when fewer notes were judged; the gap between it and the entries
    // in data is what marks a run that was quit.
    return {{"startTs", 1000},
            {"endTs", 1100},
            {"playMode", run.mode},
            {"chapterPartId", run.levelId},
            {"sectionNote", nullptr},
            {"sectionVelocity", nullptr},
            {"tagId", nullptr},
            {"totalNotes", notesOfTheRun},
            {"totalNotesHands", run.judged},
            {"totalNotesFeet", 0},
            {"sections", nullptr},
            {"data", data}};
}

// A session in which nothing was struck: every note missed.
Json silentUpload(std::int64_t levelId)
{
    // Starts from a session with no judged notes, so totalNotesHands is 0 and data is empty. The
    // loop then adds all 20 notes as missed, which sets this apart from a quit run, where the
    // later notes are absent.
    Json session = upload({levelId, 0.0, 0});
    for (int index = 0; index < notesOfTheRun; ++index)
        session["data"].push_back({{"note", 38},
                                   {"time", nullptr},
                                   {"velocity", nullptr},
                                   {"timingAccuracyType", "Missed"},
                                   {"streak", nullptr},
                                   {"refNote", 38},
                                   {"refTime", 1.0 + index},
                                   {"refVelocity", 100},
                                   {"timingAccuracy", 0.0},
                                   {"dynamicConsistency", nullptr}});
    return session;
}

// A reward as "type rods/keys", e.g. "EarnedTensionRods 3", "EarnedDrumKey 1", "EarnedDrumHead".
std::vector<std::string> rewardsOf(const Json& answer)
{
    // The texts keep the order of the answer, so the comparisons below also fix the order in which
    // rewards are listed. An answer without rewards gives an empty list.
    std::vector<std::string> texts;
    for (const auto& reward : answer) {
        const std::string type = reward["type"];
        // A type without a count passes through by its name alone, so an unexpected reward makes a
        // comparison fail and is not dropped.
        texts.push_back(type == "EarnedTensionRods"   ? type + " " + std::to_string(reward["earnedTensionRods"].get<int>())
                            : type == "EarnedDrumKey" ? type + " " + std::to_string(reward["earnedDrumKeys"].get<int>())
                                                      : type);
    }
    return texts;
}

class TestWebServiceRewardsTest : public WebServiceTest {
protected:
    Json post(const Json& session)
    {
        // The session is written out as text and parsed again to get the OrderedJson that is
        // handed to the client.
        return await(client().authClient().post("/tracking/play-session", OrderedJson::parse(session.dump()))).data;
    }
    Json get(const std::string& path) { return await(client().authClient().get(path)).data; }
};

// Levels of course 1: chapter 11 is 111 Basic, 112 Moderate, 113 Challenging; chapter 12 the same
// from 121. A perfect ratio of 0.65 grades 0.72 (3 rods), 0.4 grades 0.50 (failed, though the
// results screen's gauge shows 2 rods), 0.68 at Challenging grades 0.75 (failed there).
TEST_F(TestWebServiceRewardsTest, WhatARunEarnsByItsGradeAndTheLevelsBest)
{
    struct Case {
        const char* what;
        std::vector<Json> uploads;
        // One list for each upload, in the same order. {{}} therefore means one upload that earned
        // nothing, while {} would mean no uploads at all.
        std::vector<std::vector<std::string>> expectedAnswers;
        int basicRods, moderateRods;  // chapter 11 afterwards
        bool drumHead;
    };
    // Cases with two uploads test the second against what the first left behind: after 4 rods, a
    // run worth 3 answers with an empty list and the chapter stays at 4.
    const Case cases[] = {
        {"a perfect Basic run: 4 rods", {upload({111, 1.0})}, {{"EarnedTensionRods 4"}}, 4, 0, false},
        {"a grade of 0.72: 3 rods", {upload({111, 0.65})}, {{"EarnedTensionRods 3"}}, 3, 0, false},
        {"the best is kept: a worse run earns nothing",
         {upload({111, 1.0}), upload({111, 0.65})},
         {{"EarnedTensionRods 4"}, {}},
         4,
         0,
         false},
        {"a better run raises the best",
         {upload({112, 0.65}), upload({112, 1.0})},
         {{"EarnedTensionRods 3"}, {"EarnedTensionRods 4"}},
         0,
         4,
         false},
        {"a failed run earns nothing", {upload({111, 0.4})}, {{}}, 0, 0, false},
        {"a quit run earns nothing, however well played", {upload({111, 1.0, notesOfTheRun / 2})}, {{}}, 0, 0, false},
        {"a silent run earns nothing", {silentUpload(111)}, {{}}, 0, 0, false},
        {"practice earns nothing", {upload({111, 1.0, notesOfTheRun, "PracticeSong"})}, {{}}, 0, 0, false},
        {"a passed Challenging run: the drum head, once",
         {upload({113, 1.0}), upload({113, 1.0})},
         {{"EarnedDrumHead"}, {}},
         0,
         0,
         true},
        {"a Challenging run must grade above 0.8", {upload({113, 0.68})}, {{}}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one service and one account. Without this, the 4 rods of the first case
        // would still stand as the best, and the 3-rod run of the second would earn nothing.
        service.withContent([](ServiceContent& content) { content.plays.clear(); });
        signIn(content_ids::soloEmail);
        std::vector<std::vector<std::string>> answers;
        for (const auto& session : c.uploads)
            answers.push_back(rewardsOf(post(session)));
        EXPECT_EQ(answers, c.expectedAnswers);
        // The rows are read back as well, because a correct answer alone would not show that the
        // service kept the best result.
        const Json chapter = get("/courses/1/chapters/11");
        EXPECT_EQ(chapter["earnedBasicTensionRods"], c.basicRods);
        EXPECT_EQ(chapter["earnedModerateTensionRods"], c.moderateRods);
        EXPECT_EQ(chapter["drumHead"], c.drumHead);
        const Json course = get("/courses/1");
        // Only chapter 11 is played here, so the course total must equal the sum of that chapter's
        // Basic and Moderate rods.
        EXPECT_EQ(course["earnedTensionRods"], c.basicRods + c.moderateRods);
        // The chapter has a yes or no, the course a count. Passing level 113 twice must still
        // count as 1.
        EXPECT_EQ(course["earnedDrumHeads"], c.drumHead ? 1 : 0);
    }
}

// Walks one account through course 1 so that each key falls due on a known upload. The number in a
// key reward is the running total for the course: the answers say 1, 2 and 3, and the course row
// ends at 3.
TEST_F(TestWebServiceRewardsTest, DrumKeysComeWithEveryChapterAtThreeRodsThenEveryDrumHeadThenEveryRod)
{
    signIn(content_ids::soloEmail);
    // Returns all the rewards of the run, not just keys, so the steps before a key also prove that
    // none came early.
    const auto keysAfter = [&](std::int64_t level, double ratio) { return rewardsOf(post(upload({level, ratio}))); };
    EXPECT_EQ(keysAfter(111, 0.65), (std::vector<std::string>{"EarnedTensionRods 3"}));
    EXPECT_EQ(keysAfter(112, 0.65), (std::vector<std::string>{"EarnedTensionRods 3"}));
    EXPECT_EQ(keysAfter(121, 0.65), (std::vector<std::string>{"EarnedTensionRods 3"}));
    // Level 122 is the last of the four Basic and Moderate levels to reach three rods, which
    // brings the first key along with its own rods.
    EXPECT_EQ(keysAfter(122, 0.65), (std::vector<std::string>{"EarnedTensionRods 3", "EarnedDrumKey 1"}));
    EXPECT_EQ(keysAfter(113, 1.0), (std::vector<std::string>{"EarnedDrumHead"}));
    // The head of chapter 11 alone brought no key; the second head completes the set.
    EXPECT_EQ(keysAfter(123, 1.0), (std::vector<std::string>{"EarnedDrumHead", "EarnedDrumKey 2"}));
    // Raises three of the four levels to 4 rods. The answers are not checked here, as the key is
    // due only with the fourth level below.
    for (const std::int64_t level : {111, 112, 121})
        keysAfter(level, 1.0);
    EXPECT_EQ(keysAfter(122, 1.0), (std::vector<std::string>{"EarnedTensionRods 4", "EarnedDrumKey 3"}));
    EXPECT_EQ(get("/courses/1")["earnedDrumKeys"], 3);

    // Another account's course rows are its own.
    signIn(content_ids::drummerEmail);
    // The drummer's own starting history has no rods in this course, so any other number would
    // have come from the plays just uploaded.
    EXPECT_EQ(get("/courses/1")["earnedTensionRods"], 0);
}

TEST_F(TestWebServiceRewardsTest, TheDrummerStartsWithFiveWeeksOfPlayAndTheRewardsTheyEarned)
{
    signIn(content_ids::drummerEmail);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A day number, so that the periods below can be reckoned by adding and subtracting days.
    const std::int64_t today = localDay(now);
    // Asks for whole days, from midnight of the first to midnight after the last: period(today, 1,
    // ...) ends where tomorrow begins. The week is asked to start at day 0, and weekStreak is
    // indexed by weekdayOf() below, so both must count from the same day.
    const auto period = [&](std::int64_t firstDay, std::int64_t days, bool detailed) {
        return get("/tracking/days?start=" + std::to_string(localTimeOn(firstDay, 0, 0)) +
                   "&end=" + std::to_string(localTimeOn(firstDay + days, 0, 0)) + "&detailed=" + (detailed ? "true" : "false") +
                   "&timezone=UTC&startOfWeekDay=0");
    };

    const Json day = period(today, 1, true);
    EXPECT_GE(day["overall"]["freePlayTime"].get<int>() + day["overall"]["coursesTime"].get<int>(), 300)
        << "enough for the day's cards";
    EXPECT_GT(day["details"]["perfectNotes"].get<int>(), 0);
    EXPECT_GT(day["overall"]["dynamicConsistencyHands"].get<double>(), 0.0);
    EXPECT_GT(day["overall"]["dynamicConsistencyFeet"].get<double>(), 0.0);
    EXPECT_EQ(rewardsOf(day["overall"]["achievements"]), (std::vector<std::string>{"EarnedTensionRods 3", "EarnedDrumKey 1"}));
    EXPECT_EQ(day["streakInfo"]["currentStreak"], 6);
    EXPECT_EQ(day["streakInfo"]["longestStreak"], 9);
    const Json& week = day["streakInfo"]["weekStreak"];
    // Stops the test on a wrong size, since the lines below index into the week.
    ASSERT_EQ(week.size(), 7u);
    EXPECT_EQ(week[weekdayOf(today)], true);
    // Days after today must be null, which keeps them apart from days that passed without play. On
    // weekday 4 this checks 5 and 6; on weekday 6 there is nothing to check.
    for (int later = weekdayOf(today) + 1; later < 7; ++later)
        EXPECT_TRUE(week[later].is_null()) << "a day still to come";

    // Today is the last of the 35 days, hence 34 days back and not 35.
    const Json fiveWeeks = period(today - 34, 35, false);
    int daysPlayed = 0;
    // Free play and course time count together, with the same threshold of 300 as for today above.
    // 27 such days leave 8 of the 35 below it.
    for (const auto& interval : fiveWeeks["intervals"])
        daysPlayed += interval["freePlayTime"].get<int>() + interval["coursesTime"].get<int>() >= 300 ? 1 : 0;
    EXPECT_EQ(daysPlayed, 27);
    EXPECT_EQ(period(today - 35, 1, false)["overall"]["freePlayTime"], 0) << "nothing before the five weeks";

    // The course rows agree with what the history earned.
    const Json rockSteady = get("/courses/2");
    EXPECT_EQ(rockSteady["earnedTensionRods"], 14);
    EXPECT_EQ(rockSteady["earnedDrumHeads"], 1);
    EXPECT_EQ(rockSteady["earnedDrumKeys"], 1);
    EXPECT_EQ(get("/courses/1")["earnedTensionRods"], 0) << "the first course is left to play";

    signIn(content_ids::soloEmail);
    // The same five weeks for the other account must be empty, which shows that the history
    // belongs to the drummer alone.
    const Json nothing = period(today - 34, 35, true);
    EXPECT_EQ(nothing["overall"]["freePlayTime"], 0);
    EXPECT_EQ(nothing["overall"]["coursesTime"], 0);
    EXPECT_EQ(nothing["streakInfo"]["longestStreak"], 0);
}

}  // namespace
}  // namespace kelvanto::testing
