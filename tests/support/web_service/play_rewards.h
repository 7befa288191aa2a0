#pragma once
// The test web service's rules for what a played course level earns, decided from the uploaded
// play session alone:
// - The run is graded as the app grades it: the perfect notes over the song's notes, cubed, times
//   the mean dynamic consistency, to the power 1/4 (0 without any consistency).
// - It passes with a grade above 0.6, above 0.8 at the Challenging level. Only a performance that
//   passed and ran through the whole song (every song note hit or missed; a quit run leaves some
//   unjudged) earns anything; practice earns nothing.
// - Basic and Moderate: the grade's rods (grade x 5, whole, at most 4), kept as the level's best;
//   a run that does not beat the best earns nothing new.
// - Challenging: the chapter's drum head, once.
// - Drum keys, per course: bronze once every chapter has 3 rods or more at Basic and at Moderate,
//   silver once, besides, every chapter's drum head is earned, gold once, besides, every level
//   holds all 4 rods.
// The answer lists one reward per kind that grew, in the order rods, drum head, keys.

#include "web_service/service_content.h"

#include <nlohmann/json.hpp>

namespace kelvanto::testing {

// The course, chapter and level (part) of a level id (chapterPartId); all null for an unknown id.
struct Level {
    const nlohmann::json* course = nullptr;
    const nlohmann::json* chapter = nullptr;
    const nlohmann::json* part = nullptr;
};
Level findLevel(const ServiceContent& content, std::int64_t partId);

struct GradedRun {
    double grade = 0.0;
    bool ranThrough = false;  // every song note of the run was judged
};

GradedRun gradeRun(const nlohmann::json& session);
bool passes(double grade, const std::string& difficulty);
std::int64_t rodsOfGrade(double grade);

// Credits an uploaded session to the account; gives the rewards as the upload answers them (a
// JSON list). `time` is when the session ended, in Unix seconds.
nlohmann::json creditRun(const ServiceContent& content, AccountPlay& play, const nlohmann::json& session, std::int64_t time);

// The course row (with its chapters and their levels, if it has them) as the account sees it:
// the authored row with the account's rods, drum heads and keys filled in.
nlohmann::json withProgress(nlohmann::json course, const AccountPlay& play);

}  // namespace kelvanto::testing
