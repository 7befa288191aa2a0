// Analytics of the courses and the play-along.
#include "services/analytics/analytics_controller.h"

namespace kelvanto::analytics {

namespace {

// "course", "chapter", "difficulty", "song_name": the song's place, shared by the song events.
AnalyticsParameters songParameters(const std::string& course, int64_t chapter, const std::string& difficulty,
                                   const std::string& songName)
{
    // The chapter goes in as an integer and the other three as text.
    return {{"course", course}, {"chapter", chapter}, {"difficulty", difficulty}, {"song_name", songName}};
}

}  // namespace

void AnalyticsController::courseTapped(const std::string& course)
{
    log("course_tapped", {{"course", course}});
}

void AnalyticsController::chapterTapped(const std::string& course, int64_t chapterIndex)
{
    // Sends the position under the same "chapter" key that the song events use for the chapter's
    // number: the first chapter in the list arrives as 0 here, whatever its level.
    log("chapter_tapped", {{"course", course}, {"chapter", chapterIndex}});
}

void AnalyticsController::songInfoTapped(const std::string& course, int64_t chapter, const std::string& songName)
{
    // Lists its parameters itself because songParameters would also need a difficulty, which this
    // event doesn't have.
    log("song_info_tapped", {{"course", course}, {"chapter", chapter}, {"song_name", songName}});
}

void AnalyticsController::songStatisticsTapped(const std::string& course, int64_t chapter, const std::string& difficulty,
                                               const std::string& songName)
{
    log("song_statistics_tapped", songParameters(course, chapter, difficulty, songName));
}

void AnalyticsController::performSong(const std::string& course, int64_t chapter, const std::string& difficulty,
                                      const std::string& songName)
{
    // The parameters are the same as for practiceSong, so only the event's name tells a
    // performance from practice.
    log("perform_song", songParameters(course, chapter, difficulty, songName));
}

void AnalyticsController::practiceSong(const std::string& course, int64_t chapter, const std::string& difficulty,
                                       const std::string& songName)
{
    log("practice_song", songParameters(course, chapter, difficulty, songName));
}

void AnalyticsController::performanceFinished(double score, const std::string& course, int64_t chapter,
                                              const std::string& difficulty, const std::string& songName)
{
    // The score must go in before the song's place to come first in the event: a grade of 0.85
    // gives score 0.85, then course, chapter, difficulty and song_name.
    AnalyticsParameters parameters{{"score", score}};
    // The loop keeps the returned list alive until it ends, so its entries can be moved out
    // instead of copied.
    for (auto& parameter : songParameters(course, chapter, difficulty, songName))
        parameters.push_back(std::move(parameter));
    log("performance_finished", std::move(parameters));
}

void AnalyticsController::resetScore()
{
    log("reset_score");
}
void AnalyticsController::noteHighwayCancelled()
{
    log("note_highway_cancelled");
}
void AnalyticsController::sectionLoopChanged()
{
    log("section_loop_changed");
}
void AnalyticsController::bpmChanged()
{
    // Like the volume events below, this tells that the value changed but not what it changed to.
    log("bpm_changed");
}
void AnalyticsController::metronomeVolumeChanged()
{
    log("metronome_volume_changed");
}
void AnalyticsController::instrumentalVolumeChanged()
{
    log("instrumental_volume_changed");
}
void AnalyticsController::vocalVolumeChanged()
{
    log("vocal_volume_changed");
}

void AnalyticsController::coursesTapped(bool signedIn)
{
    log("courses_tapped", {{"signed_in", signedIn}});
}
void AnalyticsController::activityTapped(bool signedIn)
{
    log("activity_tapped", {{"signed_in", signedIn}});
}

void AnalyticsController::activitySwitchedType(const std::string& from, const std::string& to)
{
    // The view being left comes first: going from the week to the month sends from "Week" and to
    // "Month".
    log("activity_switched_type", {{"from", from}, {"to", to}});
}

void AnalyticsController::activitySwitchedInterval()
{
    // Sends neither the old nor the new interval, so the direction of the move can't be read from
    // the event.
    log("activity_switched_interval");
}

}  // namespace kelvanto::analytics
