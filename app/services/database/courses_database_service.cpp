/*
 * Turns the web service's course, chapter and level records into rows, and reads or updates those
 * rows. The three mapping functions build the rows; the insert methods write the parent row first
 * and then, where they store children, the rows below it. A failing parent reaches the caller,
 * while a child's failure is normally just logged. Inserts replace the row with the same id, so
 * repeating a download refreshes it.
 */
#include "services/database/courses_database_service.h"

#include "services/database/local_store.h"

#include <juce_core/juce_core.h>

#include <exception>

namespace kelvanto {

namespace {

std::int64_t flag(bool value)
{
    return value ? 1 : 0;
}

// The separator goes in only once the result has text: "4/4" and "3/4" give "4/4, 3/4", while
// empty texts at the start leave no separator behind.
std::string joined(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string result;
    for (const auto& text : texts)
        result += (result.empty() ? "" : std::string(separator)) + text;
    return result;
}

// A row that follows the one the caller waits for: its failure goes to the log only.
void insertFollowingRow(std::string_view table, const ColumnMap& columns)
{
    try {
        local_store::database().insert(table, columns, OnConflict::replace);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog("Could not store a row of " + juce::String(std::string(table)) + ": " + error.what());
    }
}

}  // namespace

Course CoursesDatabaseService::courseFrom(const CourseResponse& response)
{
    // A missing summary is stored as empty text, so the row no longer tells the two apart.
    return {
        .id = response.id,
        .level = response.level,
        .title = response.title,
        .description = response.description,
        .summary = response.summary.value_or(""),
        .chapterCount = response.chapterCount,
        .earnedTensionRods = response.earnedTensionRods,
        .earnedDrumHeads = response.earnedDrumHeads,
        .earnedDrumKeys = response.earnedDrumKeys,
    };
}

Chapter CoursesDatabaseService::chapterFrom(std::int64_t courseId, const ChapterResponse& response)
{
    // Both recently-unlocked marks start at 0, and inserts replace the whole row, so storing a
    // chapter again clears marks set through updateChapter.
    return {
        .id = response.id,
        .level = response.level,
        .title = response.title,
        .description = response.description,
        .bpm = response.bpm,
        .timeSignatures = joined(response.timeSignatures, ", "),
        .songTitle = response.songTitle,
        .artist = response.artist,
        .courseId = courseId,
        .hasVocals = flag(response.hasVocals),
        .hasInstrumentals = flag(response.hasInstrumentals),
        .hasAlbumArt = flag(response.hasAlbumArt),
        .earnedBasicTensionRods = response.earnedBasicTensionRods,
        .earnedModerateTensionRods = response.earnedModerateTensionRods,
        .earnedDrumHead = flag(response.drumHead),
        .recentlyUnlockedModerate = 0,
        .recentlyUnlockedChallenging = 0,
    };
}

Difficulty CoursesDatabaseService::difficultyFrom(std::int64_t chapterId, const DifficultyResponse& response)
{
    // The level's text is kept exactly as received; getChapterDifficulty later finds the row by
    // comparing it with chapterLevelLabel.
    return {
        .id = response.id,
        .unlocked = flag(response.unlocked),
        .difficulty = response.difficulty,
        .chapterId = chapterId,
    };
}

runtime::Task<std::vector<Course>> CoursesDatabaseService::insertCourses(std::vector<CourseResponse> courses)
{
    auto& database = local_store::database();
    std::vector<Course> result;
    // Held until the loop ends, so that one bad course does not keep the later ones from being
    // written. There is no transaction here: when the call fails, the courses that did go in are
    // not undone by it.
    std::exception_ptr firstFailure;
    for (const auto& response : courses) {
        auto course = courseFrom(response);
        try {
            database.insert("courses", course.toJson(), OnConflict::replace);
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
        result.push_back(std::move(course));
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    co_return result;
}

runtime::Task<Course> CoursesDatabaseService::insertCourse(CourseResponse response)
{
    auto course = courseFrom(response);
    // Chapters carry this course's id, so its row goes in first; a failure here leaves the loop
    // unreached.
    local_store::database().insert("courses", course.toJson(), OnConflict::replace);
    for (const auto& chapter : response.chapters)
        insertFollowingRow("chapters", chapterFrom(response.id, chapter).toJson());
    co_return course;
}

runtime::Task<Chapter> CoursesDatabaseService::insertChapter(std::int64_t courseId, ChapterResponse response)
{
    auto chapter = chapterFrom(courseId, response);
    local_store::database().insert("chapters", chapter.toJson(), OnConflict::replace);
    for (const auto& part : response.parts)
        insertFollowingRow("difficulties", difficultyFrom(chapter.id, part).toJson());
    co_return chapter;
}

runtime::Task<std::vector<Chapter>> CoursesDatabaseService::getChapters(std::int64_t courseId)
{
    std::vector<Chapter> chapters;
    // The id settles the order of chapters that share a level, so the list comes out the same on
    // each read.
    for (const auto& row :
         local_store::database().query("SELECT * FROM chapters WHERE course_id = ? ORDER BY level, id", {courseId}))
        chapters.push_back(Chapter::fromJson(row));
    co_return chapters;
}

runtime::Task<std::optional<Difficulty>> CoursesDatabaseService::getChapterDifficulty(std::int64_t chapterId, ChapterLevel level)
{
    const auto rows =
        local_store::database().query("SELECT * FROM difficulties WHERE chapter_id = ? AND difficulty = ? ORDER BY id",
                                      {chapterId, std::string(chapterLevelLabel(level))});
    // No match is a normal result, not an error; if several rows match, the one with the lowest id
    // is used.
    if (rows.empty())
        co_return std::nullopt;
    co_return Difficulty::fromJson(rows.front());
}

runtime::Task<void> CoursesDatabaseService::updateChapter(Chapter chapter)
{
    // Every column is overwritten, so start from a freshly read chapter: an old copy would put
    // back outdated rewards and marks.
    local_store::database().update("chapters", chapter.toJson(), "id = ?", {chapter.id});
    co_return;
}

}  // namespace kelvanto
