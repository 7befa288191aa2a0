/*
 * Grades an uploaded run, credits what it earns to the account and fills course rows with the
 * account's progress. creditRun looks up the level, grades the session and, on a pass, updates
 * rods or drum heads before it works out the course's keys, which depend on both. AccountPlay
 * carries the results from one call to the next: creditRun writes it and withProgress reads it.
 * Since a run is measured against what is already stored, sessions have to be credited in the
 * order they were played.
 */
#include "web_service/play_rewards.h"

#include <algorithm>
#include <cmath>

namespace kelvanto::testing {

namespace {

using Json = nlohmann::json;

// Both the cap in rodsOfGrade and the value drumKeysOf tests for equality, so gold stays reachable
// only while the two share it.
constexpr std::int64_t rodsPerLevel = 4;
constexpr std::int64_t rodsThatOpenTheNextLevel = 3;

std::string textOr(const Json& value, const std::string& fallback)
{
    return value.is_string() ? value.get<std::string>() : fallback;
}
std::int64_t integerOr(const Json& value, std::int64_t fallback)
{
    return value.is_number_integer() ? value.get<std::int64_t>() : fallback;
}

// The level of a chapter with this difficulty text; null when the chapter lacks it.
const Json* partOf(const Json& chapter, const char* difficulty)
{
    if (!chapter.contains("parts"))
        return nullptr;
    for (const auto& part : chapter["parts"])
        if (part["difficulty"] == difficulty)
            return &part;
    return nullptr;
}

// A missing level counts as 0 rods, so a chapter without Basic or Moderate keeps its course from
// bronze.
std::int64_t rodsOf(const AccountPlay& play, const Json* part)
{
    if (part == nullptr)
        return 0;
    const auto found = play.levelRods.find(part->at("id").get<std::int64_t>());
    return found == play.levelRods.end() ? 0 : found->second;
}

std::int64_t drumKeysOf(const Json& course, const AccountPlay& play)
{
    bool bronze = true, silver = true, gold = true;
    for (const auto& chapter : course["chapters"]) {
        const auto basic = rodsOf(play, partOf(chapter, "Basic"));
        const auto moderate = rodsOf(play, partOf(chapter, "Moderate"));
        const bool head = play.drumHeads.count(chapter["id"].get<std::int64_t>()) > 0;
        bronze = bronze && basic >= rodsThatOpenTheNextLevel && moderate >= rodsThatOpenTheNextLevel;
        silver = silver && head;
        gold = gold && basic == rodsPerLevel && moderate == rodsPerLevel;
    }
    // Each key requires the ones below it: with 4 rods everywhere but one drum head missing, the
    // result is 1, not 3.
    return !bronze ? 0 : !silver ? 1 : !gold ? 2 : 3;
}

// Dereferences all three pointers, so the level must come from a successful findLevel.
Json reward(const Level& level, const char* type, std::int64_t rods, std::int64_t keys)
{
    return Json{{"courseId", (*level.course)["id"]},
                {"courseTitle", (*level.course)["title"]},
                {"chapterId", (*level.chapter)["id"]},
                {"chapterLevel", (*level.chapter)["level"]},
                {"chapterTitle", (*level.chapter)["title"]},
                {"difficulty", (*level.part)["difficulty"]},
                {"type", type},
                {"earnedTensionRods", rods},
                {"earnedDrumKeys", keys}};
}

}  // namespace

// The result points into content.courses and holds only as long as those rows are neither moved
// nor removed.
Level findLevel(const ServiceContent& content, std::int64_t partId)
{
    for (const auto& course : content.courses)
        for (const auto& chapter : course["chapters"])
            for (const auto& part : chapter["parts"])
                if (part["id"] == partId)
                    return {&course, &chapter, &part};
    return {};
}

GradedRun gradeRun(const Json& session)
{
    GradedRun run;
    // value() falls back only when the key is absent; integerOr also turns a null or non-integer
    // total into 0, which the next check rejects before it could become a divisor.
    const auto totalNotes = integerOr(session.value("totalNotes", Json()), 0);
    if (totalNotes <= 0 || !session.contains("data") || !session["data"].is_array())
        return run;
    std::int64_t perfect = 0, judged = 0, consistencies = 0;
    double consistencySum = 0.0;
    for (const auto& sample : session["data"]) {
        if (!sample.is_object())
            continue;
        const std::string type = textOr(sample.value("timingAccuracyType", Json()), "");
        perfect += type == "Perfect" ? 1 : 0;
        judged += type == "Perfect" || type == "Early" || type == "Late" || type == "Missed" ? 1 : 0;
        // Samples without a number, such as missed notes with null, stay out of the mean instead
        // of lowering it.
        if (const Json consistency = sample.value("dynamicConsistency", Json()); consistency.is_number()) {
            consistencySum += std::clamp(consistency.get<double>(), 0.0, 1.0);
            ++consistencies;
        }
    }
    run.ranThrough = judged >= totalNotes;
    if (consistencies > 0) {
        const double ratio = static_cast<double>(perfect) / static_cast<double>(totalNotes);
        // With 8 of 10 notes perfect and a mean consistency of 0.9, this is (0.512 x 0.9)^0.25,
        // about 0.82; with 5 of 10 it is about 0.58, which fails at any level.
        run.grade = std::pow(ratio * ratio * ratio * consistencySum / static_cast<double>(consistencies), 0.25);
    }
    return run;
}

bool passes(double grade, const std::string& difficulty)
{
    // The comparison is strict, so a grade of exactly 0.6 or 0.8 fails.
    return grade > (difficulty == "Challenging" ? 0.8 : 0.6);
}

std::int64_t rodsOfGrade(double grade)
{
    // Grade 0.79 gives 3.95 and so 3 rods; 0.8 and above give 4. As creditRun asks only after a
    // pass, it stores 3 or 4, never less.
    return static_cast<std::int64_t>(std::floor(std::min(grade * 5.0, static_cast<double>(rodsPerLevel))));
}

Json creditRun(const ServiceContent& content, AccountPlay& play, const Json& session, std::int64_t time)
{
    Json rewards = Json::array();
    if (session.value("playMode", Json()) != "Performance" || !session.value("chapterPartId", Json()).is_number_integer())
        return rewards;
    const auto partId = session["chapterPartId"].get<std::int64_t>();
    const Level level = findLevel(content, partId);
    if (level.part == nullptr)
        return rewards;
    const std::string difficulty = textOr((*level.part)["difficulty"], "");
    const GradedRun run = gradeRun(session);
    if (!run.ranThrough || !passes(run.grade, difficulty))
        return rewards;

    if (difficulty == "Challenging") {
        if (play.drumHeads.insert((*level.chapter)["id"].get<std::int64_t>()).second)
            rewards.push_back(reward(level, "EarnedDrumHead", 0, 0));
    } else {
        // The first pass creates the entry at 0, which its rods then beat. The reference writes
        // the new best straight into the account, where drumKeysOf reads it below.
        auto& best = play.levelRods[partId];
        if (const auto rods = rodsOfGrade(run.grade); rods > best) {
            best = rods;
            rewards.push_back(reward(level, "EarnedTensionRods", rods, 0));
        }
    }
    const auto courseId = (*level.course)["id"].get<std::int64_t>();
    // Stored keys only rise, and a rise of several steps yields one reward carrying the new total.
    if (const auto keys = drumKeysOf(*level.course, play); keys > play.drumKeys[courseId]) {
        play.drumKeys[courseId] = keys;
        rewards.push_back(reward(level, "EarnedDrumKey", 0, keys));
    }
    for (const auto& earned : rewards)
        play.rewards.push_back(EarnedReward{time, earned});
    return rewards;
}

// Works on its own copy of the row, so the authored content stays free of any account's progress.
Json withProgress(Json course, const AccountPlay& play)
{
    std::int64_t rods = 0, heads = 0;
    for (auto& chapter : course["chapters"]) {
        const auto basic = rodsOf(play, partOf(chapter, "Basic"));
        const auto moderate = rodsOf(play, partOf(chapter, "Moderate"));
        const bool head = play.drumHeads.count(chapter["id"].get<std::int64_t>()) > 0;
        chapter["earnedBasicTensionRods"] = basic;
        chapter["earnedModerateTensionRods"] = moderate;
        chapter["drumHead"] = head;
        rods += basic + moderate;
        heads += head ? 1 : 0;
    }
    course["earnedTensionRods"] = rods;
    course["earnedDrumHeads"] = heads;
    // Shows the keys creditRun stored rather than working them out again from the rods and heads.
    const auto keys = play.drumKeys.find(course["id"].get<std::int64_t>());
    course["earnedDrumKeys"] = keys == play.drumKeys.end() ? 0 : keys->second;
    return course;
}

}  // namespace kelvanto::testing
