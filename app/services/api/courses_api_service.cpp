/*
 * Fetches the course catalogue, one course or one chapter with the authenticated client and stores
 * the parsed answer through CoursesDatabaseService. The three calls share getBody, which turns a
 * path into a JSON body. Only getCourses also updates the CourseHolder; the other two end once the
 * database has the data.
 */
#include "services/api/courses_api_service.h"

#include "models/responses/course_response.h"
#include "services/api/api_client.h"
#include "services/api/handle_api_error.h"
#include "services/database/courses_database_service.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kelvanto {

namespace {

runtime::Task<Json> getBody(std::string path)
{
    auto response = co_await withApiErrors(ApiClient::instance().authClient().get(std::move(path)));
    co_return std::move(response.data);
}

}  // namespace

runtime::Task<void> CoursesApiService::getCourses(CourseHolder& courseHolder)
{
    const auto body = co_await getBody("/courses");
    // A catalogue of one course is stored and shown like a longer one.
    const auto& list = jsonList(body, "courses");
    // An empty catalogue changes nothing: the stored courses and the holder stay as they were.
    if (list.empty())
        co_return;
    std::vector<CourseResponse> responses;
    // The whole list is parsed before anything is stored, so one malformed course leaves the
    // database untouched.
    for (const auto& element : list)
        responses.push_back(CourseResponse::fromJson(element));
    auto courses = co_await CoursesDatabaseService::insertCourses(std::move(responses));
    // Courses of equal level keep the order in which the database returned them: levels 2, 1, 1
    // become 1, 1, 2 with the two ones unswapped.
    std::stable_sort(courses.begin(), courses.end(), [](const Course& a, const Course& b) { return a.level < b.level; });
    courseHolder.updateCourses(std::move(courses));
}

runtime::Task<void> CoursesApiService::getCourse(std::int64_t courseId)
{
    const auto body = co_await getBody("/courses/" + std::to_string(courseId));
    co_await CoursesDatabaseService::insertCourse(CourseResponse::fromJson(body));
}

runtime::Task<void> CoursesApiService::getChapter(std::int64_t courseId, std::int64_t chapterId)
{
    const auto body = co_await getBody("/courses/" + std::to_string(courseId) + "/chapters/" + std::to_string(chapterId));
    // The chapter is stored under the caller's course id, the same one that the path asked for.
    co_await CoursesDatabaseService::insertChapter(courseId, ChapterResponse::fromJson(body));
}

}  // namespace kelvanto
