/*
 * Builds the JSON records of the courses from a table of texts. authoredCourses() walks the table
 * and has chapterJson() make each chapter, which looks up tempo and beats per bar in chapter_songs
 * by the chapter's id. Texts and music thus live apart, and a chapter added here needs a song
 * there under the same id. Levels of chapters and ids of parts are computed, not written in the
 * table.
 */
#include "web_service/authored_content.h"
#include "web_service/chapter_songs.h"

#include <stdexcept>

namespace kelvanto::testing {

namespace {

using Json = nlohmann::json;

struct ChapterText {
    // Joins the text to its ChapterSong and is the base of the part ids.
    std::int64_t id;
    const char* title;
    const char* songTitle;
    const char* artist;
    bool hasVocals;
};

struct CourseText {
    std::int64_t id;
    std::int64_t level;
    const char* title;
    const char* description;
    const char* summary;  // null: the course has none
    // Exactly two: if only one were written, the second would have id 0, for which chapterJson()
    // throws.
    ChapterText chapters[2];
};

constexpr CourseText courses[] = {
    {1,
     1,
     "First Beats",
     "Kick, snare and hi-hat in time.",
     "Your first grooves.",
     {{11, "Quarter Notes", "Open Road", "The Test Band", true}, {12, "Eighth Notes", "City Lights", "The Test Band", false}}},
    {2,
     2,
     "Rock Steady",
     "Backbeats and fills.",
     "Lock in the backbeat, then fill the gaps.",
     {{21, "Backbeat", "Stone Steps", "Granite", false}, {22, "First Fills", "Rolling On", "Granite", true}}},
    {6,
     3,
     "Jazz Feel",
     "Swing on the ride cymbal.",
     "Brushes not included.",
     {{61, "Swing Time", "Blue Corner", "Quiet Trio", false}, {62, "Waltz", "Late Waltz", "Quiet Trio", false}}},
};

constexpr const char* levels[] = {"Basic", "Moderate", "Challenging"};

// `level` is the chapter's place within its course, counted from 1, not the level of the course.
Json chapterJson(const ChapterText& chapter, std::int64_t level)
{
    // The chapter's tempo is the one its levels' songs play at.
    const ChapterSong* song = findChapterSong(chapter.id);
    if (song == nullptr)
        throw std::logic_error("chapter " + std::to_string(chapter.id) + " has no song");
    Json parts = Json::array();
    // Part ids append 1 to 3 to the chapter id: chapter 12 has parts 121, 122 and 123. A course's
    // first chapter has all three parts unlocked, a later one only "Basic".
    for (std::int64_t index = 0; index < 3; ++index)
        parts.push_back(
            {{"id", chapter.id * 10 + index + 1}, {"difficulty", levels[index]}, {"unlocked", index == 0 || level == 1}});
    // The time signature always counts quarters: 3 beats per bar, as in chapter 62, become "3/4".
    return Json{{"id", chapter.id},
                {"level", level},
                {"title", chapter.title},
                {"description", std::string("Play along with \"") + chapter.songTitle + "\"."},
                {"bpm", song->bpm},
                {"songTitle", chapter.songTitle},
                {"timeSignatures", Json::array({std::to_string(song->beatsPerBar) + "/4"})},
                {"artist", chapter.artist},
                {"hasVocals", chapter.hasVocals},
                {"hasInstrumentals", true},
                {"hasAlbumArt", true},
                {"earnedBasicTensionRods", 0},
                {"earnedModerateTensionRods", 0},
                {"drumHead", false},
                {"parts", parts}};
}

}  // namespace

std::vector<Json> authoredCourses()
{
    std::vector<Json> result;
    for (const auto& course : courses) {
        Json chapters = Json::array();
        // Restarts for each course, so chapter 61 has level 1 although its course has level 3.
        std::int64_t level = 1;
        for (const auto& chapter : course.chapters)
            chapters.push_back(chapterJson(chapter, level++));
        // The summary is tested first because a JSON string cannot be made from a null pointer;
        // without a summary the key stays, with the value null.
        result.push_back(Json{{"id", course.id},
                              {"level", course.level},
                              {"title", course.title},
                              {"description", course.description},
                              {"summary", course.summary != nullptr ? Json(course.summary) : Json(nullptr)},
                              {"chapterCount", chapters.size()},
                              {"earnedTensionRods", 0},
                              {"earnedDrumHeads", 0},
                              {"earnedDrumKeys", 0},
                              {"chapters", chapters}});
    }
    return result;
}

}  // namespace kelvanto::testing
