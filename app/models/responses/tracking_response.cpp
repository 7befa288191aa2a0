/*
 * Converts play statistics between JSON and nested records. A chapter holds two full
 * TrackingResponse values, and each of those holds an overall item plus optional details,
 * intervals and streak. The local helpers settle what optional means in both directions: a missing
 * key and a null both read as an empty optional, and an empty optional is written as null. Members
 * without that treatment are read straight through JsonFields.
 */
#include "models/responses/tracking_response.h"

#include "runtime/BoundedJson.h"

namespace kelvanto {

namespace {

// An optional member: absent when the key is missing or null.
const Json* optionalMember(const Json& json, const char* key)
{
    const auto found = json.find(key);
    // The end check has to come first, because the iterator may be dereferenced only when the key
    // was found.
    if (found == json.end() || found->is_null())
        return nullptr;
    // The pointer refers into the caller's json, so it is valid only while that object lives and
    // is not changed.
    return &*found;
}

// Only absence is forgiven: a member that is present goes to Record::fromJson whatever its JSON
// type, and an exception thrown there reaches the caller.
template <typename Record> std::optional<Record> optionalRecord(const Json& json, const char* key)
{
    if (const Json* member = optionalMember(json, key))
        return Record::fromJson(*member);
    return std::nullopt;
}

template <typename Record>
std::optional<std::vector<Record>> optionalRecords(const JsonFields& fields, const Json& json, const char* key)
{
    // The presence test uses json while the reading uses fields, so both must stand for the same
    // object. An empty array counts as present and goes on to records.
    if (!optionalMember(json, key))
        return std::nullopt;
    return fields.records<Record>(key);
}

template <typename Record> void putOptional(Json& json, const char* key, const std::optional<Record>& record)
{
    // The key is written even when there is no record, so an object that arrived without it goes
    // back out with an explicit null. Both forms read back as an empty optional.
    json[key] = record ? record->toJson() : Json(nullptr);
}

template <typename Record> void putOptionalList(Json& json, const char* key, const std::optional<std::vector<Record>>& records)
{
    json[key] = records ? jsonListOf(*records) : Json(nullptr);
}

}  // namespace

// Compares the stored text each time it is called. An unknown text is no error: fromJson keeps it
// in type, and toJson writes it back unchanged.
std::optional<EarnedType> TrackingAchievementResponse::earnedType() const
{
    if (type == tensionRodsType)
        return EarnedType::tensionRod;
    if (type == drumHeadType)
        return EarnedType::drumHead;
    if (type == drumKeyType)
        return EarnedType::drumKeys;
    return std::nullopt;
}

TrackingAchievementResponse TrackingAchievementResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "TrackingAchievementResponse");
    return {
        .courseId = fields.integer("courseId"),
        .courseTitle = fields.text("courseTitle"),
        .chapterId = fields.integer("chapterId"),
        .chapterLevel = fields.integer("chapterLevel"),
        .chapterTitle = fields.text("chapterTitle"),
        .difficulty = fields.text("difficulty"),
        .type = fields.text("type"),
        .earnedTensionRods = fields.integer("earnedTensionRods"),
        .earnedDrumKeys = fields.integer("earnedDrumKeys"),
    };
}

Json TrackingAchievementResponse::toJson() const
{
    return {{"courseId", courseId},
            {"courseTitle", courseTitle},
            {"chapterId", chapterId},
            {"chapterLevel", chapterLevel},
            {"chapterTitle", chapterTitle},
            {"difficulty", difficulty},
            {"type", type},
            {"earnedTensionRods", earnedTensionRods},
            {"earnedDrumKeys", earnedDrumKeys}};
}

TrackingItemResponse TrackingItemResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "TrackingItemResponse");
    // Only achievements may be missing or null here; the five figures have no such fallback in
    // this method.
    return {
        .freePlayTime = fields.integer("freePlayTime"),
        .coursesTime = fields.integer("coursesTime"),
        .timingAccuracy = fields.real("timingAccuracy"),
        .dynamicConsistencyHands = fields.real("dynamicConsistencyHands"),
        .dynamicConsistencyFeet = fields.real("dynamicConsistencyFeet"),
        .achievements = optionalRecords<TrackingAchievementResponse>(fields, json, "achievements"),
    };
}

Json TrackingItemResponse::toJson() const
{
    Json json = {{"freePlayTime", freePlayTime},
                 {"coursesTime", coursesTime},
                 {"timingAccuracy", timingAccuracy},
                 {"dynamicConsistencyHands", dynamicConsistencyHands},
                 {"dynamicConsistencyFeet", dynamicConsistencyFeet}};
    // Added after the fixed keys because its value is either a list or null, which the helper
    // decides.
    putOptionalList(json, "achievements", achievements);
    return json;
}

TrackingDetailsResponse TrackingDetailsResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "TrackingDetailsResponse");
    return {
        .streakNotes = fields.integer("streakNotes"),
        .perfectNotes = fields.integer("perfectNotes"),
        .earlyNotes = fields.integer("earlyNotes"),
        .lateNotes = fields.integer("lateNotes"),
        .missedNotes = fields.integer("missedNotes"),
        .misplayedNotes = fields.integer("misplayedNotes"),
    };
}

Json TrackingDetailsResponse::toJson() const
{
    return {{"streakNotes", streakNotes}, {"perfectNotes", perfectNotes}, {"earlyNotes", earlyNotes},
            {"lateNotes", lateNotes},     {"missedNotes", missedNotes},   {"misplayedNotes", misplayedNotes}};
}

TrackingStreakResponse TrackingStreakResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "TrackingStreakResponse");
    // The two counts are set at once, while weekStreak starts empty and is filled day by day
    // below.
    TrackingStreakResponse streak{
        .currentStreak = fields.integer("currentStreak"),
        .longestStreak = fields.integer("longestStreak"),
    };
    // Entries keep their positions, since a null is stored as an empty optional instead of being
    // skipped: [true, null, false] gives three entries, the middle one empty. Nothing is converted
    // to a boolean, so a 1 or the text "true" throws ResponseFormatError, with a description of
    // the value in the message.
    for (const Json& day : fields.list("weekStreak")) {
        if (day.is_null())
            streak.weekStreak.push_back(std::nullopt);
        else if (day.is_boolean())
            streak.weekStreak.push_back(day.get<bool>());
        else
            throw ResponseFormatError("TrackingStreakResponse.weekStreak: expected booleans or nulls, got " +
                                      runtime::describeJsonValue(day));
    }
    return streak;
}

Json TrackingStreakResponse::toJson() const
{
    // Starting from an array makes an empty weekStreak come out as [] and not as null.
    Json week = Json::array();
    for (const auto& day : weekStreak)
        week.push_back(orNull(day));
    return {{"currentStreak", currentStreak}, {"longestStreak", longestStreak}, {"weekStreak", week}};
}

TrackingResponse TrackingResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "TrackingResponse");
    // overall is read directly, while the other three go through the optional helpers, so a report
    // with only overall still gives a record.
    return {
        .overall = TrackingItemResponse::fromJson(fields.object("overall")),
        .details = optionalRecord<TrackingDetailsResponse>(json, "details"),
        .intervals = optionalRecords<TrackingItemResponse>(fields, json, "intervals"),
        .streakInfo = optionalRecord<TrackingStreakResponse>(json, "streakInfo"),
    };
}

Json TrackingResponse::toJson() const
{
    // The result has four keys whatever the record holds; details, intervals and streakInfo are
    // null when empty.
    Json json = {{"overall", overall.toJson()}};
    putOptional(json, "details", details);
    putOptionalList(json, "intervals", intervals);
    putOptional(json, "streakInfo", streakInfo);
    return json;
}

TrackingChapterResponse TrackingChapterResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "TrackingChapterResponse");
    return {
        .latest = TrackingResponse::fromJson(fields.object("latest")),
        .best = TrackingResponse::fromJson(fields.object("best")),
    };
}

Json TrackingChapterResponse::toJson() const
{
    return {{"latest", latest.toJson()}, {"best", best.toJson()}};
}

}  // namespace kelvanto
