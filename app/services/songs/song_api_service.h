#pragma once
// The files a course song needs: the MIDI file of a level (downloaded every time) and the
// instrumental and vocal tracks (downloaded once per chapter, then read from the song cache). The
// downloads go through the authenticated client as raw bytes; a failed request fails the
// operation unchanged (nothing is converted, retried or queued), and an answer without bytes
// fails with "Can't download song".

#include "runtime/Task.h"
#include "services/songs/song_file_cache.h"

#include <optional>
#include <string>

namespace kelvanto {

class SongApiService {
public:
    static constexpr const char* noSongMessage = "Can't download song";

    // chapterPath: "/courses/<id>/chapters/<id>"; level 0 basic, 1 moderate, 2 challenging
    // (another level fails with std::out_of_range).
    static runtime::Task<FileBytes> getMidiFile(std::string chapterPath, int level);
    static runtime::Task<FileBytes> getInstrumentalsFile(std::string chapterPath);
    static runtime::Task<FileBytes> getVocalsFile(std::string chapterPath);

    // GET the path below the base URL as bytes; nothing when the answer had no body.
    static runtime::Task<std::optional<FileBytes>> downloadBinaryFile(std::string path);
    // The cache folder of a path such as "/courses/3/chapters/12", created when missing.
    static std::filesystem::path getOrCreateDirectory(const std::string& relativePath);

    // The folder name of a level: "basic", "moderate" or "challenging".
    static const char* levelFolder(int level);
};

}  // namespace kelvanto
