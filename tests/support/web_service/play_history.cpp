#include "web_service/play_history.h"

#include "web_service/chapter_songs.h"
#include "web_service/local_days.h"
#include "web_service/play_rewards.h"
#include "web_service/song_files.h"

#include <algorithm>
#include <cmath>

namespace kelvanto::testing {

namespace {

using Json = nlohmann::json;

// Days before today with at least five minutes of play: today and the five days before it (the
// current streak), nine days in a row two weeks earlier (the longest), and single days around.
constexpr int playedDays[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 25, 27, 28, 30, 31, 33, 34};

struct CourseRun {
    int daysAgo;
    std::int64_t chapterId;
    int level;  // 0 Basic, 1 Moderate, 2 Challenging
    double perfectRatio;  // of the level's notes; the rest early, late or missed
};

// Each opens what the next needs: chapter 21's Basic passed (3 rods, then 4), its Moderate failed
// and then passed (opening chapter 22), its Challenging failed and then passed (the drum head),
// chapter 22's Basic and, today, its Moderate (every chapter of "Rock Steady" at 3 rods or more:
// the bronze key); on "Jazz Feel" chapter 61's Basic and Moderate.
constexpr CourseRun courseRuns[] = {
    {33, 21, 0, 0.72}, {30, 21, 0, 0.45}, {27, 21, 0, 0.88}, {22, 21, 1, 0.5}, {18, 21, 1, 0.74}, {16, 61, 0, 0.66},
    {14, 21, 2, 0.7},  {8, 21, 2, 0.9},   {4, 22, 0, 0.85},  {2, 61, 1, 0.7},  {0, 22, 1, 0.75},
};

constexpr const char* levelNames[] = {"Basic", "Moderate", "Challenging"};

std::int64_t levelId(const ServiceContent& content, std::int64_t chapterId, int level)
{
    for (const auto& course : content.courses)
        for (const auto& chapter : course["chapters"])
            if (chapter["id"] == chapterId)
                for (const auto& part : chapter["parts"])
                    if (part["difficulty"] == levelNames[level])
                        return part["id"].get<std::int64_t>();
    return -1;
}

Json session(std::int64_t start, std::int64_t end, const char* mode, Json levelId, Json totalNotes, Json data)
{
    return Json{{"startTs", start},           {"endTs", end},
                {"playMode", mode},           {"chapterPartId", std::move(levelId)},
                {"sectionNote", nullptr},     {"sectionVelocity", nullptr},
                {"tagId", nullptr},           {"totalNotes", totalNotes},
                {"totalNotesHands", nullptr}, {"totalNotesFeet", nullptr},
                {"sections", nullptr},        {"data", std::move(data)}};
}

Json freePlay(std::int64_t start, std::int64_t seconds)
{
    Json data = Json::array();
    constexpr int notes[] = {36, 42, 38, 42};
    for (int stroke = 0; stroke < 40; ++stroke)
        data.push_back(Json{{"note", notes[stroke % 4]},
                            {"time", static_cast<double>(start) + stroke * 0.5},
                            {"velocity", 90},
                            {"timingAccuracyType", nullptr},
                            {"streak", nullptr},
                            {"refNote", nullptr},
                            {"refTime", nullptr},
                            {"refVelocity", nullptr},
                            {"timingAccuracy", nullptr},
                            {"dynamicConsistency", nullptr}});
    return session(start, start + seconds, "FreePlay", nullptr, nullptr, data);
}

// A run through the whole level: the perfect notes spread evenly, the others early, late or
// missed in turn; consistencies between 0.82 and 0.98.
Json courseRun(const ServiceContent& content, const CourseRun& run, std::int64_t start)
{
    const ChapterSong& song = *findChapterSong(run.chapterId);
    const int notes = drumNoteCount(song, run.level);
    const double beat = 60.0 / song.bpm;
    Json data = Json::array();
    int streak = 0;
    int others = 0;
    for (int index = 0; index < notes; ++index) {
        const bool perfect = std::floor((index + 1) * run.perfectRatio) > std::floor(index * run.perfectRatio);
        const char* type = perfect ? "Perfect" : others % 3 == 0 ? "Early" : others % 3 == 1 ? "Late" : "Missed";
        others += perfect ? 0 : 1;
        const int note = index % 2 == 0 ? 36 : 38;
        const bool missed = std::string(type) == "Missed";
        const double noteTime = index * beat / 2.0;
        data.push_back(Json{{"note", note},
                            {"time", missed ? Json(nullptr) : Json(static_cast<double>(start) + noteTime)},
                            {"velocity", missed ? Json(nullptr) : Json(96)},
                            {"timingAccuracyType", type},
                            {"streak", missed ? Json(nullptr) : Json(streak)},
                            {"refNote", note},
                            {"refTime", noteTime},
                            {"refVelocity", 100},
                            {"timingAccuracy", perfect ? 1.0 : 0.0},
                            {"dynamicConsistency", missed ? Json(nullptr) : Json(0.82 + 0.04 * (index % 5))}});
        streak = perfect ? streak + 1 : 0;
    }
    const auto length = static_cast<std::int64_t>(std::ceil(song.lengthSeconds())) + 10;
    return session(start, start + length, "Performance", levelId(content, run.chapterId, run.level), notes, data);
}

}  // namespace

void addPlayHistory(ServiceContent& content, const std::string& email, std::int64_t now)
{
    AccountPlay& play = content.playOf(email);
    const std::int64_t today = localDay(now);
    // Oldest first, so that each run is credited on what the runs before it earned.
    for (auto day = std::rbegin(playedDays); day != std::rend(playedDays); ++day) {
        const int daysAgo = *day;
        const std::int64_t freePlaySeconds = 900 + (daysAgo * 137) % 1200;
        // Past days in the evening; today in the last hour (from midnight on, so that it stays today).
        const std::int64_t start = daysAgo == 0 ? std::max(now - 3600, localTimeOn(today, 0, 0))
                                                : localTimeOn(today - daysAgo, 18, 30 + 10 * (daysAgo % 3));
        play.sessions.push_back(freePlay(start, freePlaySeconds));
        for (const auto& run : courseRuns) {
            if (run.daysAgo != daysAgo)
                continue;
            const std::int64_t runStart = start + freePlaySeconds + 120;
            Json uploaded = courseRun(content, run, runStart);
            creditRun(content, play, uploaded, uploaded["endTs"].get<std::int64_t>());
            play.sessions.push_back(std::move(uploaded));
        }
    }
}

}  // namespace kelvanto::testing
