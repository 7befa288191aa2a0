// "/tracking": play sessions received from the app, and the activity figures made from them.
#include "support/test_web_service.h"
#include "web_service/route_groups.h"

#include <algorithm>
#include <array>

namespace kelvanto::testing {

namespace {

constexpr std::int64_t secondsPerDay = 86400;
constexpr std::size_t longestIntervalList = 400;

constexpr std::array<const char*, 12> sessionKeys = {"startTs",     "endTs",         "playMode",       "chapterPartId",
                                                     "sectionNote", "sectionVelocity", "tagId",        "totalNotes",
                                                     "totalNotesHands", "totalNotesFeet", "sections",  "data"};

bool isSession(const Json& body)
{
    if (!body.is_object() || !body["data"].is_array())
        return false;
    return std::all_of(sessionKeys.begin(), sessionKeys.end(), [&](const char* key) { return body.contains(key); });
}

std::int64_t integerOr(const Json& value, std::int64_t fallback) { return value.is_number() ? value.get<std::int64_t>() : fallback; }

// The chapter and level that a level id (chapterPartId) belongs to.
struct ChapterLevel {
    const Json* course = nullptr;
    const Json* chapter = nullptr;
    const Json* part = nullptr;
};

ChapterLevel findLevel(const ServiceContent& content, std::int64_t partId)
{
    for (const auto& course : content.courses)
        for (const auto& chapter : course["chapters"])
            for (const auto& part : chapter["parts"])
                if (part["id"] == partId)
                    return {&course, &chapter, &part};
    return {};
}

// One more rod on a Basic or Moderate level (at most 4), credited to the chapter and its course
// as the service stores them; the answer carries the level's total. A Challenging level earns
// the chapter's drum head once.
Json creditRod(ServiceContent& content, std::int64_t partId)
{
    for (auto& course : content.courses)
        for (auto& chapter : course["chapters"])
            for (const auto& part : chapter["parts"]) {
                if (part["id"] != partId)
                    continue;
                const std::string difficulty = part["difficulty"].is_string() ? part["difficulty"].get<std::string>() : "";
                Json reward{{"courseId", course["id"]},      {"courseTitle", course["title"]},
                            {"chapterId", chapter["id"]},    {"chapterLevel", chapter["level"]},
                            {"chapterTitle", chapter["title"]}, {"difficulty", part["difficulty"]},
                            {"type", "EarnedTensionRods"},   {"earnedTensionRods", 0},
                            {"earnedDrumKeys", 0}};
                if (difficulty == "Basic" || difficulty == "Moderate") {
                    auto& rods = chapter[difficulty == "Basic" ? "earnedBasicTensionRods" : "earnedModerateTensionRods"];
                    const auto before = integerOr(rods, 0);
                    const auto after = std::min<std::int64_t>(4, before + 1);
                    rods = after;
                    course["earnedTensionRods"] = integerOr(course["earnedTensionRods"], 0) + (after - before);
                    reward["earnedTensionRods"] = after;
                } else {
                    reward["type"] = "EarnedDrumHead";
                    if (chapter["drumHead"] != true) {
                        chapter["drumHead"] = true;
                        course["earnedDrumHeads"] = integerOr(course["earnedDrumHeads"], 0) + 1;
                    }
                }
                return reward;
            }
    return nullptr;
}

// The figures of the sessions that started within [start, end).
Json trackingItem(const std::vector<const Json*>& sessions)
{
    std::int64_t freePlay = 0;
    std::int64_t courses = 0;
    std::int64_t hits = 0;
    std::int64_t perfect = 0;
    for (const Json* session : sessions) {
        const auto length = std::max<std::int64_t>(0, integerOr((*session)["endTs"], 0) - integerOr((*session)["startTs"], 0));
        ((*session)["playMode"] == "FreePlay" ? freePlay : courses) += length;
        for (const auto& sample : (*session)["data"]) {
            if (!sample["timingAccuracy"].is_number())
                continue;
            ++hits;
            perfect += sample["timingAccuracy"].get<double>() >= 1.0 ? 1 : 0;
        }
    }
    return Json{{"freePlayTime", freePlay},
                {"coursesTime", courses},
                {"timingAccuracy", hits == 0 ? 0.0 : static_cast<double>(perfect) / static_cast<double>(hits)},
                {"dynamicConsistencyHands", 0.0},
                {"dynamicConsistencyFeet", 0.0},
                {"achievements", Json::array()}};
}

std::vector<const Json*> sessionsBetween(const ServiceContent& content, std::int64_t start, std::int64_t end)
{
    std::vector<const Json*> found;
    for (const auto& session : content.trackingSessions) {
        const auto begin = integerOr(session["startTs"], -1);
        if (begin >= start && begin < end)
            found.push_back(&session);
    }
    return found;
}

Json details(const std::vector<const Json*>& sessions)
{
    Json counts{{"streakNotes", 0}, {"perfectNotes", 0}, {"earlyNotes", 0}, {"lateNotes", 0}, {"missedNotes", 0}, {"misplayedNotes", 0}};
    for (const Json* session : sessions)
        for (const auto& sample : (*session)["data"]) {
            const Json& type = sample["timingAccuracyType"];
            if (!type.is_string())
                continue;
            const std::string key = type == "Perfect" ? "perfectNotes" : type == "Early" ? "earlyNotes" : type == "Late" ? "lateNotes"
                                  : type == "Missed" ? "missedNotes" : "misplayedNotes";
            counts[key] = counts[key].get<std::int64_t>() + 1;
        }
    return counts;
}

// As many intervals as [start, end) has calendar days or months, so that a week over a
// daylight-saving change (167 or 169 hours) still has seven and a year twelve. The service does
// not know the zone's rules, so it spreads the bounds evenly, which keeps each within an hour of
// the local midnight the app asked with.
std::int64_t intervalCount(std::int64_t length, bool months)
{
    constexpr std::int64_t averageMonth = 2629746;  // 365.2425 days / 12
    const std::int64_t unit = months ? averageMonth : secondsPerDay;
    return std::clamp<std::int64_t>((length + unit / 2) / unit, 0, longestIntervalList);
}

Json trackingResponse(const ServiceContent& content, std::int64_t start, std::int64_t end, bool months, bool detailed)
{
    const auto all = sessionsBetween(content, start, end);
    Json answer{{"overall", trackingItem(all)}};
    Json intervals = Json::array();
    const std::int64_t length = std::max<std::int64_t>(0, end - start);
    const std::int64_t count = intervalCount(length, months);
    for (std::int64_t i = 0; i < count; ++i)
        intervals.push_back(trackingItem(sessionsBetween(content, start + length * i / count, start + length * (i + 1) / count)));
    answer["intervals"] = intervals;
    if (detailed) {
        answer["details"] = details(all);
        answer["streakInfo"] = Json{{"currentStreak", 0}, {"longestStreak", 0}, {"weekStreak", Json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr})}};
    }
    return answer;
}

// Digits only, and small enough for a 64-bit integer.
bool isWholeNumber(const std::optional<std::string>& text)
{
    return text && fitsInteger(*text);
}

}  // namespace

void addTrackingRoutes(TestWebService& service)
{
    service.route("POST", "/tracking/play-session", Access::authenticated, [](ServiceRequest& request) {
        const Json session = request.body();
        if (!isSession(session))
            return ServiceAnswer::error(400, "form-missing-fields");
        request.content.trackingSessions.push_back(session);
        Json rewards = Json::array();
        if (session["playMode"] != "FreePlay" && session["chapterPartId"].is_number_integer() && integerOr(session["totalNotes"], 0) > 0)
            if (auto reward = creditRod(request.content, session["chapterPartId"].get<std::int64_t>()); !reward.is_null())
                rewards.push_back(std::move(reward));
        return ServiceAnswer::json(rewards);
    });

    service.route("GET", "/tracking/(days|months)", Access::authenticated, [](ServiceRequest& request) {
        const auto start = request.queryValue("start");
        const auto end = request.queryValue("end");
        const auto detailed = request.queryValue("detailed");
        if (!isWholeNumber(start) || !isWholeNumber(end) || !detailed || !request.queryValue("timezone")
            || !request.queryValue("startOfWeekDay"))
            return ServiceAnswer::error(400, "form-missing-fields");
        const bool months = request.captures[0] == "months";
        return ServiceAnswer::json(trackingResponse(request.content, std::stoll(*start), std::stoll(*end), months, *detailed == "true"));
    });

    service.route("GET", R"(/tracking/chapter/(\d+))", Access::authenticated, [](ServiceRequest& request) {
        const auto chapterId = std::stoll(request.captures[0]);
        std::vector<const Json*> sessions;
        for (const auto& session : request.content.trackingSessions) {
            const auto level = findLevel(request.content, integerOr(session["chapterPartId"], -1));
            if (level.chapter != nullptr && (*level.chapter)["id"] == chapterId)
                sessions.push_back(&session);
        }
        Json latest{{"overall", trackingItem(sessions.empty() ? sessions : std::vector<const Json*>{sessions.back()})}};
        Json best{{"overall", trackingItem(sessions)}};
        return ServiceAnswer::json(Json{{"latest", latest}, {"best", best}});
    });
}

}  // namespace kelvanto::testing
