#pragma once
// The play statistics that the web service's "/tracking" endpoints answer with: a period's report
// for the Activity tab, a chapter's latest and best plays, and the rewards of an uploaded play
// session.

#include "models/responses/json_fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// The kind of a reward, read from its "type" text.
enum class EarnedType { tensionRod, drumHead, drumKeys };

// A reward: one earned by an uploaded play session, or one listed in a report.
struct TrackingAchievementResponse {
    static constexpr const char* tensionRodsType = "EarnedTensionRods";
    static constexpr const char* drumHeadType = "EarnedDrumHead";
    static constexpr const char* drumKeyType = "EarnedDrumKey";

    std::int64_t courseId = 0;
    std::string courseTitle{};
    std::int64_t chapterId = 0;
    std::int64_t chapterLevel = 0;  // the chapter's number within its course
    std::string chapterTitle{};
    std::string difficulty{};  // "Basic", "Moderate" or "Challenging"
    std::string type{};
    std::int64_t earnedTensionRods = 0;  // the credited level's rods after the session; 0: no rod reward
    std::int64_t earnedDrumKeys = 0;  // the course's keys after the session; 0: no key reward

    // The exact "type" names only (case included); any other text has no kind.
    std::optional<EarnedType> earnedType() const;

    static TrackingAchievementResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TrackingAchievementResponse&) const = default;
};

// The answer to a play-session upload has the same nine keys.
using TrackingSessionResponse = TrackingAchievementResponse;

// The figures of a period or of one interval of it.
struct TrackingItemResponse {
    std::int64_t freePlayTime = 0;  // seconds
    std::int64_t coursesTime = 0;  // seconds
    double timingAccuracy = 0.0;
    double dynamicConsistencyHands = 0.0;
    double dynamicConsistencyFeet = 0.0;
    std::optional<std::vector<TrackingAchievementResponse>> achievements{};

    static TrackingItemResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TrackingItemResponse&) const = default;
};

// Note counts of a period.
struct TrackingDetailsResponse {
    std::int64_t streakNotes = 0;
    std::int64_t perfectNotes = 0;
    std::int64_t earlyNotes = 0;
    std::int64_t lateNotes = 0;
    std::int64_t missedNotes = 0;
    std::int64_t misplayedNotes = 0;

    static TrackingDetailsResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TrackingDetailsResponse&) const = default;
};

struct TrackingStreakResponse {
    std::int64_t currentStreak = 0;
    std::int64_t longestStreak = 0;
    std::vector<std::optional<bool>> weekStreak{};  // Sunday first; a null day stays empty

    static TrackingStreakResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TrackingStreakResponse&) const = default;
};

// The statistics of a period (or of one play of a chapter).
struct TrackingResponse {
    TrackingItemResponse overall{};
    std::optional<TrackingDetailsResponse> details{};
    std::optional<std::vector<TrackingItemResponse>> intervals{};  // one per day or month, in time order
    std::optional<TrackingStreakResponse> streakInfo{};

    static TrackingResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TrackingResponse&) const = default;
};

// A chapter's latest and best plays.
struct TrackingChapterResponse {
    TrackingResponse latest{};
    TrackingResponse best{};

    static TrackingChapterResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TrackingChapterResponse&) const = default;
};

}  // namespace kelvanto
