// The files below a chapter: its cover picture, each level's MIDI file and its MP3 tracks.
#include "support/test_web_service.h"
#include "web_service/route_groups.h"
#include "web_service/song_files.h"

#include <algorithm>

namespace kelvanto::testing {

namespace {

// The path has two groups, so captures[0] is the course and captures[1] the chapter, and a group
// in an appended ending comes third. Another group added here would shift the level name read by
// the MIDI route.
constexpr const char* chapterPath = R"(/courses/(\d+)/chapters/(\d+))";

// The chapter the path names, when the account sees its course.
const Json* chapterOf(const ServiceRequest& request)
{
    const auto courseId = std::stoll(request.captures[0]);
    const auto& courses = request.user->courseIds;
    // A course the account does not have gives null just as an unknown chapter does, so both end
    // in the same 404.
    if (std::find(courses.begin(), courses.end(), courseId) == courses.end())
        return nullptr;
    return request.content.findChapter(courseId, std::stoll(request.captures[1]));
}

// Null when there is no song for the chapter's id. Callers must have tested the chapter itself
// first, as it is dereferenced here.
const ChapterSong* songOf(const Json& chapter)
{
    return findChapterSong(chapter["id"].get<std::int64_t>());
}

}  // namespace

void addSongFileRoutes(TestWebService& service)
{
    service.route("GET", std::string(chapterPath) + "/(basic|moderate|challenging)/midi", Access::authenticated,
                  [](ServiceRequest& request) {
                      const Json* chapter = chapterOf(request);
                      // The order of the two tests keeps songOf from being called without a
                      // chapter.
                      if (chapter == nullptr || songOf(*chapter) == nullptr)
                          return ServiceAnswer::error(404, "id-invalid");
                      const std::string& folder = request.captures[2];
                      // The route's pattern lets only three names through, so what is neither
                      // "basic" nor "moderate" is "challenging", level 2.
                      const int level = folder == "basic" ? 0 : folder == "moderate" ? 1 : 2;
                      return ServiceAnswer::bytes(songMidiFile(*songOf(*chapter), level), "audio/midi");
                  });

    service.route("GET", std::string(chapterPath) + "/instrumentals", Access::authenticated, [](ServiceRequest& request) {
        const Json* chapter = chapterOf(request);
        // The chapter must announce the track and also have a song to make it from; a false flag
        // gives 404 even when the song exists.
        if (chapter == nullptr || !(*chapter)["hasInstrumentals"].get<bool>() || songOf(*chapter) == nullptr)
            return ServiceAnswer::error(404, "id-invalid");
        // The flag picks the track: false for the instrumentals, true for the vocals in the route
        // below.
        return ServiceAnswer::bytes(songTrack(*songOf(*chapter), false), "audio/mpeg");
    });

    service.route("GET", std::string(chapterPath) + "/vocals", Access::authenticated, [](ServiceRequest& request) {
        const Json* chapter = chapterOf(request);
        if (chapter == nullptr || !(*chapter)["hasVocals"].get<bool>() || songOf(*chapter) == nullptr)
            return ServiceAnswer::error(404, "id-invalid");
        return ServiceAnswer::bytes(songTrack(*songOf(*chapter), true), "audio/mpeg");
    });

    service.route("GET", std::string(chapterPath) + "/album-art", Access::authenticated, [](ServiceRequest& request) {
        const Json* chapter = chapterOf(request);
        // No song is needed here, unlike for the other files: the picture is made from the
        // chapter's id alone.
        if (chapter == nullptr || !(*chapter)["hasAlbumArt"].get<bool>())
            return ServiceAnswer::error(404, "id-invalid");
        return ServiceAnswer::bytes(albumArt((*chapter)["id"].get<std::int64_t>()), "image/png");
    });
}

}  // namespace kelvanto::testing
