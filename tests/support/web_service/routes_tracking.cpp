// "/tracking": play sessions received from the app, and the activity figures made from them.
#include "support/test_web_service.h"
#include "web_service/local_days.h"
#include "web_service/play_rewards.h"
#include "web_service/route_groups.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>

namespace kelvanto::testing {

namespace {

// A nominal day of 24 hours, used for counting intervals only; the streaks go by localDay instead.
constexpr std::int64_t secondsPerDay = 86400;
// Limits the size of the answer. A longer range is still covered in full, but by 400 wider
// intervals: 800 days give 400 of two days each.
constexpr std::size_t longestIntervalList = 400;

constexpr std::array<const char*, 12> sessionKeys = {"startTs",         "endTs",           "playMode", "chapterPartId",
                                                     "sectionNote",     "sectionVelocity", "tagId",    "totalNotes",
                                                     "totalNotesHands", "totalNotesFeet",  "sections", "data"};

bool isSession(const Json& body)
{
    if (!body.is_object() || !body["data"].is_array())
        return false;
    // Only the presence of a key is asked for, so a null value passes. That is why the figures
    // below read numbers through integerOr.
    return std::all_of(sessionKeys.begin(), sessionKeys.end(), [&](const char* key) { return body.contains(key); });
}

// Takes any JSON number, and a fraction loses its decimals: 3.7 becomes 3. Null, text and other
// types give the fallback.
std::int64_t integerOr(const Json& value, std::int64_t fallback)
{
    return value.is_number() ? value.get<std::int64_t>() : fallback;
}

constexpr std::int64_t streakDaySeconds = 300;  // "Play for at least 5 minutes to earn your daily streak."

// refNote decides when it is a number, and the played note counts only without it. A sample with
// refNote 38 and note 36 is therefore a hand note; one with neither falls back to 0, also a hand
// note.
bool isFootNote(const Json& sample)
{
    const auto note = integerOr(sample["refNote"], integerOr(sample["note"], 0));
    return note == 36 || note == 44;
}

// Never negative: a session whose end lies before its start adds nothing instead of taking time
// away from the others.
std::int64_t playedSeconds(const Json& session)
{
    return std::max<std::int64_t>(0, integerOr(session["endTs"], 0) - integerOr(session["startTs"], 0));
}

// The figures of the sessions that started within [start, end), with the rewards earned then.
Json trackingItem(const std::vector<const Json*>& sessions, const AccountPlay& play, std::int64_t start, std::int64_t end)
{
    std::int64_t freePlay = 0;
    std::int64_t courses = 0;
    std::int64_t judged = 0;
    std::int64_t perfect = 0;
    double consistency[2] = {0.0, 0.0};  // hands, feet
    std::int64_t graded[2] = {0, 0};
    for (const Json* session : sessions) {
        ((*session)["playMode"] == "FreePlay" ? freePlay : courses) += playedSeconds(*session);
        if (!(*session)["data"].is_array())
            continue;
        for (const auto& sample : (*session)["data"]) {
            const Json& type = sample["timingAccuracyType"];
            // Only these four types count towards the accuracy. Three "Perfect" and one "Late"
            // give 3 / 4 = 0.75, and a sample of another type or with null changes neither number.
            if (type == "Perfect" || type == "Early" || type == "Late" || type == "Missed") {
                ++judged;
                perfect += type == "Perfect" ? 1 : 0;
            }
            // Independent of the timing type: a sample counts for the mean whenever it has a
            // number here.
            if (sample["dynamicConsistency"].is_number()) {
                const int side = isFootNote(sample) ? 1 : 0;
                consistency[side] += sample["dynamicConsistency"].get<double>();
                ++graded[side];
            }
        }
    }
    Json achievements = Json::array();
    // The same half-open range as for the sessions, so a reward earned exactly on a bound shows up
    // in the later interval only.
    for (const auto& earned : play.rewards)
        if (earned.time >= start && earned.time < end)
            achievements.push_back(earned.reward);
    // A side without graded notes gives 0.0 and so avoids dividing by zero.
    const auto mean = [&](int side) { return graded[side] == 0 ? 0.0 : consistency[side] / static_cast<double>(graded[side]); };
    return Json{{"freePlayTime", freePlay},
                {"coursesTime", courses},
                {"timingAccuracy", judged == 0 ? 0.0 : static_cast<double>(perfect) / static_cast<double>(judged)},
                {"dynamicConsistencyHands", mean(0)},
                {"dynamicConsistencyFeet", mean(1)},
                {"achievements", achievements}};
}

// A session belongs wholly to the range it started in, even if it ended after it. The pointers
// lead into play.sessions and hold only as long as that list is not changed.
std::vector<const Json*> sessionsBetween(const AccountPlay& play, std::int64_t start, std::int64_t end)
{
    std::vector<const Json*> found;
    for (const auto& session : play.sessions) {
        // A session without a start time gets -1 and so falls outside every range the tracking
        // route can ask for, whose start has digits only and no sign.
        const auto begin = integerOr(session["startTs"], -1);
        if (begin >= start && begin < end)
            found.push_back(&session);
    }
    return found;
}

Json details(const std::vector<const Json*>& sessions)
{
    // Every counter starts at 0, so all six keys are sent even when there are no sessions.
    Json counts{{"streakNotes", 0}, {"perfectNotes", 0}, {"earlyNotes", 0},
                {"lateNotes", 0},   {"missedNotes", 0},  {"misplayedNotes", 0}};
    for (const Json* session : sessions) {
        if (!(*session)["data"].is_array())
            continue;
        for (const auto& sample : (*session)["data"]) {
            const Json& type = sample["timingAccuracyType"];
            // A sample without a timing type is passed over altogether, including its streak,
            // while an unknown text counts as misplayed.
            if (!type.is_string())
                continue;
            const std::string key = type == "Perfect" ? "perfectNotes"
                : type == "Early"                     ? "earlyNotes"
                : type == "Late"                      ? "lateNotes"
                : type == "Missed"                    ? "missedNotes"
                                                      : "misplayedNotes";
            counts[key] = counts[key].get<std::int64_t>() + 1;
            // The largest streak value found in any sample of any session, not a sum.
            counts["streakNotes"] = std::max(counts["streakNotes"].get<std::int64_t>(), integerOr(sample["streak"], 0));
        }
    }
    return counts;
}

// Day streaks by the local calendar: a day counts when at least five minutes were played on it.
// The current streak runs back from today, or from yesterday while today has not counted yet;
// the week list holds Sunday to Saturday of this week, empty for days still to come.
Json streakInfo(const AccountPlay& play, std::int64_t now)
{
    // Ordered by day, which the search for the longest streak below depends on.
    std::map<std::int64_t, std::int64_t> secondsByDay;
    // The sessions of a day are added up before the comparison, so two of 150 seconds reach the
    // 300 together. One that runs past midnight counts for the day it began.
    for (const auto& session : play.sessions)
        secondsByDay[localDay(integerOr(session["startTs"], 0))] += playedSeconds(session);
    const auto counts = [&](std::int64_t day) {
        const auto found = secondsByDay.find(day);
        return found != secondsByDay.end() && found->second >= streakDaySeconds;
    };
    const std::int64_t today = localDay(now);
    std::int64_t current = 0;
    // With days 98 and 99 counted and today, 100, still short, the walk starts at 99 and gives 2.
    // It ends at the first day that does not count, and a day without sessions is one.
    for (std::int64_t day = counts(today) ? today : today - 1; counts(day); --day)
        ++current;
    std::int64_t longest = 0;
    std::int64_t run = 0;
    std::int64_t previous = 0;
    for (const auto& [day, seconds] : secondsByDay) {
        if (seconds < streakDaySeconds)
            continue;
        // A skipped or missing day shows as a gap in the numbers: days 10, 11 and 13 give runs of
        // 1, 2 and 1, so the longest is 2.
        run = run > 0 && day == previous + 1 ? run + 1 : 1;
        previous = day;
        longest = std::max(longest, run);
    }
    Json week = Json::array();
    // Relies on weekdayOf giving 0 for Sunday: with today 103 and weekday 3, the week starts at
    // day 100.
    const std::int64_t sunday = today - weekdayOf(today);
    // Today is null, not false, until it has counted, since it can still be earned; past days are
    // plainly true or false.
    for (std::int64_t day = sunday; day < sunday + 7; ++day)
        week.push_back(day > today || (day == today && !counts(day)) ? Json(nullptr) : Json(counts(day)));
    return Json{{"currentStreak", current}, {"longestStreak", longest}, {"weekStreak", week}};
}

// As many intervals as [start, end) has calendar days or months, so that a week over a
// daylight-saving change (167 or 169 hours) still has seven and a year twelve. The service does
// not know the zone's rules, so it spreads the bounds evenly, which keeps each within an hour of
// the local midnight the app asked with.
std::int64_t intervalCount(std::int64_t length, bool months)
{
    constexpr std::int64_t averageMonth = 2629746;  // 365.2425 days / 12
    const std::int64_t unit = months ? averageMonth : secondsPerDay;
    // Half a unit is added so that the division rounds to the nearest count. 167 hours are 601200
    // seconds, and (601200 + 43200) / 86400 gives 7; 169 hours give 7 as well. A range shorter
    // than half a unit has no intervals.
    return std::clamp<std::int64_t>((length + unit / 2) / unit, 0, longestIntervalList);
}

std::int64_t unixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Json trackingResponse(const AccountPlay& play, std::int64_t start, std::int64_t end, bool months, bool detailed)
{
    const auto all = sessionsBetween(play, start, end);
    Json answer{{"overall", trackingItem(all, play, start, end)}};
    Json intervals = Json::array();
    // An end before the start becomes a length of 0, which leads to an empty list of intervals and
    // not to an error.
    const std::int64_t length = std::max<std::int64_t>(0, end - start);
    const std::int64_t count = intervalCount(length, months);
    for (std::int64_t i = 0; i < count; ++i) {
        // Multiplying before dividing keeps the bounds from drifting: each interval begins where
        // the one before it ended, and the last ends exactly at the end. A length of 10 in three
        // parts has its bounds at 0, 3, 6 and 10.
        const auto from = start + length * i / count;
        const auto to = start + length * (i + 1) / count;
        intervals.push_back(trackingItem(sessionsBetween(play, from, to), play, from, to));
    }
    answer["intervals"] = intervals;
    if (detailed)
        answer["details"] = details(all);
    // Made from all the account's sessions and the present time, so it does not depend on the
    // range asked for.
    answer["streakInfo"] = streakInfo(play, unixNow());
    return answer;
}

// Digits only, and small enough for a 64-bit integer.
bool isWholeNumber(const std::optional<std::string>& text)
{
    // A missing parameter fails too. The route calls std::stoll only after this test, as that
    // throws on text without digits or on a number too large.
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
        AccountPlay& play = request.content.playOf(request.user->email);
        // Stored before creditRun is called, so the play it is given already holds this session.
        play.sessions.push_back(session);
        // The run is credited at the time the session ended, or now when the app sent no usable
        // end time.
        return ServiceAnswer::json(creditRun(request.content, play, session, integerOr(session["endTs"], unixNow())));
    });

    service.route("GET", "/tracking/(days|months)", Access::authenticated, [](ServiceRequest& request) {
        const auto start = request.queryValue("start");
        const auto end = request.queryValue("end");
        const auto detailed = request.queryValue("detailed");
        // The time zone and the first day of the week must be sent, but their values are not used
        // in the answer.
        if (!isWholeNumber(start) || !isWholeNumber(end) || !detailed || !request.queryValue("timezone") ||
            !request.queryValue("startOfWeekDay"))
            return ServiceAnswer::error(400, "form-missing-fields");
        // The pattern allows just the two words, so anything but "months" means days.
        const bool months = request.captures[0] == "months";
        return ServiceAnswer::json(trackingResponse(request.content.playOf(request.user->email), std::stoll(*start),
                                                    std::stoll(*end), months, *detailed == "true"));
    });

    service.route("GET", R"(/tracking/chapter/(\d+))", Access::authenticated, [](ServiceRequest& request) {
        const auto chapterId = std::stoll(request.captures[0]);
        const AccountPlay& play = request.content.playOf(request.user->email);
        std::vector<const Json*> sessions;
        for (const auto& session : play.sessions) {
            // The app reports a chapter part, so the chapter has to be looked up through its
            // level. A session without a part id asks for -1.
            const auto level = findLevel(request.content, integerOr(session["chapterPartId"], -1));
            if (level.chapter != nullptr && (*level.chapter)["id"] == chapterId)
                sessions.push_back(&session);
        }
        // An account without rewards and the empty range from 0 to 0 keep the achievements of the
        // chapter figures empty.
        const AccountPlay nothingEarned;
        // The session received last, as the list keeps the order of arrival. The empty list is
        // passed on as it is, since back() must not be called on it; all figures are then 0.
        Json latest{{"overall",
                     trackingItem(sessions.empty() ? sessions : std::vector<const Json*>{sessions.back()}, nothingEarned, 0, 0)}};
        // The figures here cover all sessions of the chapter together.
        Json best{{"overall", trackingItem(sessions, nothingEarned, 0, 0)}};
        return ServiceAnswer::json(Json{{"latest", latest}, {"best", best}});
    });
}

}  // namespace kelvanto::testing
