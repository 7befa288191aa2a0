#pragma once
// The course catalogue in the local database: courses, their chapters and the chapters' levels as
// the web service reports them, with the rewards the player has earned. Rows are stored whole
// on every arrival and never deleted here; the tables are emptied only at sign-in and sign-out.

#include "models/database/chapter.h"
#include "models/database/chapter_level.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"
#include "models/responses/course_response.h"
#include "runtime/Task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

class CoursesDatabaseService {
public:
    // Stores the catalogue's courses (not their chapters), each replacing the row with its id.
    // Every course is written even when one fails; the first failure is reported once all are
    // done. Completes with one course per response, in the order given.
    static runtime::Task<std::vector<Course>> insertCourses(std::vector<CourseResponse> courses);

    // Stores one course and then its chapters (not their levels). A failing chapter is logged and
    // does not fail the operation; a failing course fails it before any chapter is written.
    static runtime::Task<Course> insertCourse(CourseResponse course);

    // Stores one chapter of the course and then its levels; a failing level is logged and does
    // not fail the operation.
    static runtime::Task<Chapter> insertChapter(std::int64_t courseId, ChapterResponse chapter);

    // The course's chapters, in ascending chapter level.
    static runtime::Task<std::vector<Chapter>> getChapters(std::int64_t courseId);

    // The stored level of a chapter, or nothing when it has not been stored.
    static runtime::Task<std::optional<Difficulty>> getChapterDifficulty(std::int64_t chapterId, ChapterLevel level);

    // Writes every column of the chapter to its row; a chapter with no row changes nothing.
    static runtime::Task<void> updateChapter(Chapter chapter);

    // The rows the web service's records become.
    static Course courseFrom(const CourseResponse& response);
    static Chapter chapterFrom(std::int64_t courseId, const ChapterResponse& response);
    static Difficulty difficultyFrom(std::int64_t chapterId, const DifficultyResponse& response);
};

}  // namespace kelvanto
