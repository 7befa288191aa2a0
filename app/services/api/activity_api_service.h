#pragma once
// The web service's play statistics: uploading a play session (answered with the rewards it
// earned), a period's report for the Activity tab, and a chapter's latest and best plays. All go
// through the authenticated client; a failure arrives as an ErrorResponse ("network-issue" when
// no answer came), a body of the wrong shape as its ResponseFormatError. Nothing is queued here.

#include "models/responses/tracking_response.h"
#include "runtime/Task.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvanto {

class ActivityApiService {
public:
    // POST "/tracking/play-session" with the session's JSON object; one reward per element of
    // the answer's list.
    static runtime::Task<std::vector<TrackingSessionResponse>> sendTrackingSession(OrderedJson session);

    // GET "/tracking/days" or "/tracking/months" for the period [start, end) in Unix seconds.
    static runtime::Task<TrackingResponse> fetchActivityTracking(std::string interval, std::int64_t start, std::int64_t end,
                                                                 bool detailed, std::string timeZone);

    // GET "/tracking/chapter/{id}".
    static runtime::Task<TrackingChapterResponse> fetchChapterTracking(std::int64_t chapterId);

    // "/tracking/days?start=...&end=...&detailed=true&timezone=Europe%2FParis&startOfWeekDay=0".
    static std::string activityTrackingPath(std::string_view interval, std::int64_t start, std::int64_t end, bool detailed,
                                            std::string_view timeZone);

    // The rewards in an upload's answer, which must be a JSON list.
    static std::vector<TrackingSessionResponse> sessionResponsesFrom(const Json& body);
};

}  // namespace kelvanto
