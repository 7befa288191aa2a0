// "/courses": the account's course catalogue, one course with its chapters, one chapter with its levels.
#include "support/test_web_service.h"
#include "web_service/play_rewards.h"
#include "web_service/route_groups.h"
#include "web_service/song_files.h"

#include <algorithm>

namespace kelvanto::testing {

namespace {

// The handlers that take a course id answer 404 when this is false, just as for an unknown id, so
// the reply doesn't reveal that the course exists.
bool seesCourse(const ServiceUser& user, std::int64_t id)
{
    return std::find(user.courseIds.begin(), user.courseIds.end(), id) != user.courseIds.end();
}

// Takes the object by value, so the erase leaves the caller's row intact; an absent key is no
// error.
Json withoutKey(Json object, const char* key)
{
    object.erase(key);
    return object;
}

// The course as the signed-in account sees it, with its own rods, drum heads and keys.
Json accountsCourse(ServiceRequest& request, const Json& course)
{
    // Dereferences request.user, so it needs a signed-in account; the routes using it are all
    // registered as authenticated.
    return withProgress(course, request.content.playOf(request.user->email));
}

}  // namespace

void addCourseRoutes(TestWebService& service)
{
    // The catalogue in the content's order, without chapters.
    service.route("GET", "/courses", Access::authenticated, [](ServiceRequest& request) {
        Json courses = Json::array();
        // Chapters are dropped only after the progress is filled in, because withProgress sums
        // rods and heads over them; the other way round, both totals would be 0.
        for (const auto& course : request.content.courses)
            if (seesCourse(*request.user, course["id"].get<std::int64_t>()))
                courses.push_back(withoutKey(accountsCourse(request, course), "chapters"));
        return ServiceAnswer::json(courses);
    });

    // A course with its chapters, the chapters without their levels.
    service.route("GET", R"(/courses/(\d+))", Access::authenticated, [](ServiceRequest& request) {
        const auto id = std::stoll(request.captures[0]);
        const Json* course = request.content.findCourse(id);
        if (course == nullptr || !seesCourse(*request.user, id))
            return ServiceAnswer::error(404, "id-invalid");
        Json answer = accountsCourse(request, *course);
        Json chapters = Json::array();
        // The levels can go now: the rods read through them already stand in the chapter's own
        // fields.
        for (const auto& chapter : answer["chapters"])
            chapters.push_back(withoutKey(chapter, "parts"));
        answer["chapters"] = chapters;
        return ServiceAnswer::json(answer);
    });

    // The course's cover picture.
    service.route("GET", R"(/courses/(\d+)/image)", Access::authenticated, [](ServiceRequest& request) {
        const auto id = std::stoll(request.captures[0]);
        if (request.content.findCourse(id) == nullptr || !seesCourse(*request.user, id))
            return ServiceAnswer::error(404, "id-invalid");
        return ServiceAnswer::bytes(coursePicture(id), "image/png");
    });

    // One chapter with its levels and the account's rods and drum head.
    service.route("GET", R"(/courses/(\d+)/chapters/(\d+))", Access::authenticated, [](ServiceRequest& request) {
        const auto courseId = std::stoll(request.captures[0]);
        const auto chapterId = std::stoll(request.captures[1]);
        const Json* course = request.content.findCourse(courseId);
        if (course == nullptr || request.content.findChapter(courseId, chapterId) == nullptr ||
            !seesCourse(*request.user, courseId))
            return ServiceAnswer::error(404, "id-invalid");
        // Progress is filled in for a whole course row, so the chapter is taken from that result;
        // the authored chapter would lack the earned fields.
        const Json seen = accountsCourse(request, *course);
        // Only this course's chapters are searched, so a chapter id belonging to another course
        // ends in the 404 below.
        for (const auto& chapter : seen["chapters"])
            if (chapter["id"] == chapterId)
                return ServiceAnswer::json(chapter);
        return ServiceAnswer::error(404, "id-invalid");
    });
}

}  // namespace kelvanto::testing
