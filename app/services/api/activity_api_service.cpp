/*
 * Builds the play-statistics requests, sends them through the authenticated client and turns the
 * JSON answers into response objects. Each request is awaited inside withApiErrors and its body is
 * parsed only afterwards, so a parsing failure doesn't pass through that wrapper. Building the
 * report's path and reading the reward list are separate static functions that need no connection.
 */
#include "services/api/activity_api_service.h"

#include "services/api/api_client.h"
#include "services/api/handle_api_error.h"
#include "services/api/uri_component.h"

namespace kelvanto {

namespace {

// The query keeps the interval to the two the service knows, so no caller text lands in the path.
void requireKnownInterval(std::string_view interval)
{
    // The comparison is exact: "day" or "Days" throws just as an empty text does.
    if (interval != "days" && interval != "months")
        throw std::invalid_argument("activity interval must be \"days\" or \"months\", not \"" + std::string(interval) + "\"");
}

}  // namespace

std::string ActivityApiService::activityTrackingPath(std::string_view interval, std::int64_t start, std::int64_t end,
                                                     bool detailed, std::string_view timeZone)
{
    // Comes first, so an unknown interval throws before a path exists or a request is sent.
    requireKnownInterval(interval);
    // The time zone is the one free text in the query, so it alone is encoded: the slash in
    // "Europe/Paris" becomes %2F. The brackets around the choice of "true" or "false" are needed
    // because + binds more tightly than ?:.
    return "/tracking/" + std::string(interval) + "?start=" + std::to_string(start) + "&end=" + std::to_string(end) +
        "&detailed=" + (detailed ? "true" : "false") + "&timezone=" + encodeUriComponent(timeZone) + "&startOfWeekDay=0";
}

std::vector<TrackingSessionResponse> ActivityApiService::sessionResponsesFrom(const Json& body)
{
    std::vector<TrackingSessionResponse> rewards;
    // Keeps the answer's order. An empty list gives no rewards, while an element that fails to
    // parse ends the whole call, including the rewards already read.
    for (const Json& element : jsonList(body, "the play-session answer"))
        rewards.push_back(TrackingSessionResponse::fromJson(element));
    return rewards;
}

runtime::Task<std::vector<TrackingSessionResponse>> ActivityApiService::sendTrackingSession(OrderedJson session)
{
    const HttpResponse response =
        co_await withApiErrors(ApiClient::instance().authClient().post("/tracking/play-session", std::move(session)));
    co_return sessionResponsesFrom(response.data);
}

runtime::Task<TrackingResponse> ActivityApiService::fetchActivityTracking(std::string interval, std::int64_t start,
                                                                          std::int64_t end, bool detailed, std::string timeZone)
{
    const std::string path = activityTrackingPath(interval, start, end, detailed, timeZone);
    const HttpResponse response = co_await withApiErrors(ApiClient::instance().authClient().get(path));
    co_return TrackingResponse::fromJson(response.data);
}

runtime::Task<TrackingChapterResponse> ActivityApiService::fetchChapterTracking(std::int64_t chapterId)
{
    const HttpResponse response =
        co_await withApiErrors(ApiClient::instance().authClient().get("/tracking/chapter/" + std::to_string(chapterId)));
    co_return TrackingChapterResponse::fromJson(response.data);
}

}  // namespace kelvanto
