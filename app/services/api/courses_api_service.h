#pragma once
// The course catalogue, single courses and single chapters from the web service, handed to the
// course store.

#include "runtime/Task.h"
#include "services/account_holders.h"

#include <cstdint>

namespace kelvanto {

class CoursesApiService {
public:
    // GET "/courses": stores the catalogue and hands it to the course holder in ascending course
    // level. An empty catalogue changes nothing.
    static runtime::Task<void> getCourses(CourseHolder& courseHolder);

    // GET "/courses/<id>": stores the course and its chapters.
    static runtime::Task<void> getCourse(std::int64_t courseId);

    // GET "/courses/<course id>/chapters/<chapter id>": stores the chapter and its levels.
    static runtime::Task<void> getChapter(std::int64_t courseId, std::int64_t chapterId);
};

}  // namespace kelvanto
