// The course store on a real database file: the catalogue, a course with its chapters, a chapter
// with its levels, and the reads of the course page and the play-along.
#include "account_test_support.h"
#include "course_fixtures.h"

#include "services/database/courses_database_service.h"

#include <gmock/gmock.h>

namespace kelvanto::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Service = CoursesDatabaseService;

std::vector<CourseResponse> coursesFrom(const Json& list)
{
    return recordsOf<CourseResponse>(list, "courses");
}

class CourseStoreTest : public AccountDataTest {
protected:
    // The table name is joined into the SQL and only the id is bound. A missing row records a
    // failure and yields an empty map, so the calling test carries on instead of reading a row
    // that is not there.
    ColumnMap row(const std::string& table, std::int64_t id)
    {
        const auto rows = database->query("SELECT * FROM " + table + " WHERE id = ?", {id});
        EXPECT_EQ(rows.size(), 1u) << table << " " << id;
        return rows.empty() ? ColumnMap() : rows.front();
    }

    // Keeps the order in which the store returns the chapters, so callers can check sorting as
    // well as content.
    std::vector<std::int64_t> chapterIds(std::int64_t courseId)
    {
        std::vector<std::int64_t> ids;
        const std::vector<Chapter> chapters = awaitResult(Service::getChapters(courseId));
        for (const auto& chapter : chapters)
            ids.push_back(chapter.id);
        return ids;
    }
};

TEST_F(CourseStoreTest, CatalogueStoresCoursesInGivenOrderWithoutTheirChapters)
{
    // Course 8 arrives with a chapter and without a summary, to show that the catalogue drops the
    // one and turns the other into an empty text.
    auto withoutSummary = courseJson(8, 1, Json::array({chapterJson(80, 1)}));
    withoutSummary.erase("summary");
    const auto courses = awaitResult(Service::insertCourses(coursesFrom(Json::array({courseJson(7, 2), withoutSummary}))));

    ASSERT_EQ(courses.size(), 2u);
    EXPECT_EQ(courses[0].id, 7);
    EXPECT_EQ(courses[1].id, 8);
    EXPECT_EQ(courses[1].summary, "");
    EXPECT_EQ(row("courses", 8)["summary"], "");
    // The whole row is compared, so adding a column to the table means extending this map. The
    // chapter count of 4 is the fixture's default for a course sent without chapters.
    EXPECT_EQ(row("courses", 7),
              (ColumnMap{{"id", 7},
                         {"title", "Course 7"},
                         {"description", "Grooves for beginners"},
                         {"summary", "Start here"},
                         {"level", 2},
                         {"chapter_count", 4},
                         {"earned_tension_rods", 5},
                         {"earned_drum_heads", 1},
                         {"earned_drum_keys", 0}}));
    EXPECT_EQ(count("chapters"), 0);

    // An empty catalogue succeeds and leaves the two stored courses in place; it does not mean
    // "delete everything".
    EXPECT_TRUE(awaitResult(Service::insertCourses({})).empty());
    EXPECT_EQ(count("courses"), 2);
}

TEST_F(CourseStoreTest, CatalogueWritesEveryCourseBeforeReportingAFailure)
{
    // The trigger refuses only the middle course. Course 3 comes after it, so a final count of 2
    // shows that the failure neither stopped the later insert nor undid the earlier one.
    database->executeScript("CREATE TRIGGER refuse_course BEFORE INSERT ON courses WHEN NEW.id = 2 "
                            "BEGIN SELECT RAISE(ABORT, 'course 2 refused'); END");

    EXPECT_THAT(
        awaitFailure(Service::insertCourses(coursesFrom(Json::array({courseJson(1, 1), courseJson(2, 2), courseJson(3, 3)})))),
        HasSubstr("course 2 refused"));
    EXPECT_EQ(count("courses"), 2);
}

TEST_F(CourseStoreTest, CourseStoresItsChaptersButNotTheirLevels)
{
    // The chapters are sent as 12 then 11, with levels 2 and 1, so reading back 11, 12 shows that
    // the order of arrival is not what decides. Each also carries three levels, which must not
    // reach the difficulties table on this path.
    awaitResult(Service::insertCourse(
        CourseResponse::fromJson(courseJson(1, 1, Json::array({chapterWithLevelsJson(12, 2), chapterWithLevelsJson(11, 1)})))));

    EXPECT_THAT(chapterIds(1), ElementsAre(11, 12));
    EXPECT_EQ(count("difficulties"), 0);
    const auto stored = row("chapters", 11);
    // The list of signatures is kept as one text joined with a comma and a space, and booleans are
    // kept as 1 or 0.
    EXPECT_EQ(stored["time_signatures"], "4/4, 3/4");
    EXPECT_EQ(stored["course_id"], 1);
    EXPECT_EQ(stored["has_vocals"], 1);
    EXPECT_EQ(stored["has_album_art"], 0);
    EXPECT_EQ(stored["earned_drum_head"], 1);
    EXPECT_EQ(awaitResult(Service::getChapters(1)).front().bpm, 120.0);
    // An unknown course gives an empty list, not a failure.
    EXPECT_TRUE(awaitResult(Service::getChapters(99)).empty());
}

TEST_F(CourseStoreTest, NewArrivalReplacesChapterRewardsAndClearsTheAppsFlags)
{
    awaitResult(Service::insertCourse(CourseResponse::fromJson(courseJson(1, 1, Json::array({chapterJson(11, 1)})))));
    auto chapter = awaitResult(Service::getChapters(1)).front();
    // These flags are absent from the fixture's JSON; the test sets them through updateChapter, as
    // local state.
    chapter.recentlyUnlockedModerate = 1;
    chapter.recentlyUnlockedChallenging = 1;
    awaitResult(Service::updateChapter(chapter));
    // Checked before the second arrival, so the zeros further down prove that the flags were
    // cleared and not that they were never written.
    EXPECT_EQ(row("chapters", 11)["recently_unlocked_moderate"], 1);

    // The same chapter id comes again with basic rods changed from 2 to 3 and the drum head
    // withdrawn. The row must take the new values, lose both flags and stay a single row.
    auto again = chapterJson(11, 1);
    again["earnedBasicTensionRods"] = 3;
    again["drumHead"] = false;
    awaitResult(Service::insertCourse(CourseResponse::fromJson(courseJson(1, 1, Json::array({again})))));

    const auto stored = row("chapters", 11);
    EXPECT_EQ(stored["earned_basic_tension_rods"], 3);
    EXPECT_EQ(stored["earned_drum_head"], 0);
    EXPECT_EQ(stored["recently_unlocked_moderate"], 0);
    EXPECT_EQ(stored["recently_unlocked_challenging"], 0);
    EXPECT_EQ(count("chapters"), 1);
}

TEST_F(CourseStoreTest, ChapterStoresItsLevelsForThePlayAlong)
{
    // The course has to be stored first, because a chapter refers to its course by foreign key.
    awaitResult(Service::insertCourses(coursesFrom(Json::array({courseJson(1, 1)}))));
    const auto chapter = awaitResult(Service::insertChapter(1, ChapterResponse::fromJson(chapterWithLevelsJson(11, 1))));
    EXPECT_EQ(chapter.courseId, 1);

    struct Case {
        ChapterLevel level;
        std::int64_t id;
        std::int64_t unlocked;
        const char* name;
    };
    // The ids follow from chapter 11 as 11 * 10 + 1 to 3. Each level is looked up by enum value
    // and must return the row with the matching name, including the challenging one, which is
    // still locked.
    for (const auto& c : {Case{ChapterLevel::basic, 111, 1, "Basic"}, Case{ChapterLevel::moderate, 112, 1, "Moderate"},
                          Case{ChapterLevel::challenging, 113, 0, "Challenging"}}) {
        EXPECT_EQ(awaitResult(Service::getChapterDifficulty(11, c.level)),
                  (Difficulty{.id = c.id, .unlocked = c.unlocked, .difficulty = c.name, .chapterId = 11}));
    }
    // Chapter 12 was never stored, so the lookup returns no value instead of failing.
    EXPECT_EQ(awaitResult(Service::getChapterDifficulty(12, ChapterLevel::basic)), std::nullopt);
}

TEST_F(CourseStoreTest, FailingCourseOrChapterStoresNothingBelowIt)
{
    // The chapter's course is not stored, so the chapter breaks its reference.
    EXPECT_THAT(awaitFailure(Service::insertChapter(5, ChapterResponse::fromJson(chapterWithLevelsJson(51, 1)))),
                HasSubstr("FOREIGN KEY"));
    // Counts cannot be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(count("chapters") + count("difficulties"), 0);

    // With no WHEN clause this trigger refuses every course. The reported error must be the
    // course's own, and its chapter must not have been written.
    database->executeScript("CREATE TRIGGER refuse_course BEFORE INSERT ON courses "
                            "BEGIN SELECT RAISE(ABORT, 'courses refused'); END");
    EXPECT_THAT(
        awaitFailure(Service::insertCourse(CourseResponse::fromJson(courseJson(1, 1, Json::array({chapterJson(11, 1)}))))),
        HasSubstr("courses refused"));
    EXPECT_EQ(count("chapters"), 0);
}

TEST_F(CourseStoreTest, UpdatingADeletedChapterChangesNothing)
{
    awaitResult(Service::insertCourse(CourseResponse::fromJson(courseJson(1, 1, Json::array({chapterJson(11, 1)})))));
    auto chapter = awaitResult(Service::getChapters(1)).front();
    // Removes the stored row while the test still holds a copy of the chapter. Updating from that
    // stale copy must complete without bringing the row back.
    database->deleteRows("chapters");

    chapter.recentlyUnlockedModerate = 1;
    awaitResult(Service::updateChapter(chapter));
    EXPECT_EQ(count("chapters"), 0);
}

// Parsing alone is tested here, so no database is set up. A missing summary stays an absent value
// at this stage; it becomes an empty text only when the course is stored.
TEST(CourseResponseTest, ReadsTheWebServiceRecordsStrictly)
{
    auto withIntegerBpm = chapterJson(1, 1);
    EXPECT_EQ(ChapterResponse::fromJson(withIntegerBpm).bpm, 120.0);
    EXPECT_TRUE(ChapterResponse::fromJson(withIntegerBpm).parts.empty());
    auto minimalCourse = courseJson(1, 1);
    minimalCourse.erase("summary");
    EXPECT_EQ(CourseResponse::fromJson(minimalCourse).summary, std::nullopt);
    EXPECT_TRUE(CourseResponse::fromJson(minimalCourse).chapters.empty());

    struct Case {
        const char* what;
        Json body;
        const char* error;
    };
    auto noChapterCount = courseJson(1, 1);
    noChapterCount.erase("chapterCount");
    auto textLevel = courseJson(1, 1);
    // A number sent as text is rejected, not converted.
    textLevel["level"] = "1";
    auto badSignature = chapterJson(1, 1);
    // One wrong element is enough to reject the whole list.
    badSignature["timeSignatures"] = Json::array({"4/4", 3});
    auto badPart = chapterJson(1, 1, Json::array({difficultyJson(1, "Basic", true)}));
    // The integer 1 is not accepted as a boolean, although the database stores booleans that way.
    badPart["parts"][0]["unlocked"] = 1;
    // Faults inside a chapter or level are reached by parsing the enclosing course, and the
    // message names the inner record that was wrong, not the course.
    const std::vector<std::pair<Json, const char*>> courseCases{
        {noChapterCount, "CourseResponse.chapterCount: expected an integer, got no such key"},
        {textLevel, "CourseResponse.level: expected an integer"},
        {courseJson(1, 1, Json::array({badSignature})), "ChapterResponse.timeSignatures: expected a list of texts"},
        {courseJson(1, 1, Json::array({badPart})), "DifficultyResponse.unlocked: expected a boolean"},
        {Json::array(), "CourseResponse: expected a JSON object"},
    };
    for (const auto& [body, error] : courseCases) {
        try {
            (void)CourseResponse::fromJson(body);
            // Reached only when parsing did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted " << body.dump();
        } catch (const ResponseFormatError& failure) {
            // A substring match, so an expected text may leave out the end of the message.
            EXPECT_THAT(failure.what(), HasSubstr(error));
        }
    }
}

}  // namespace
}  // namespace kelvanto::testing
