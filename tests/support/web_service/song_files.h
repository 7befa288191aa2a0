#pragma once
// The files of a chapter's song, made by the test web service when first asked for: a standard
// MIDI file per level (written here from the chapter's song, chapter_songs.h: its section markers
// and a groove with more notes at each level), and MP3 tracks as long as the song, encoded once
// per process from generated tones by the `lame` program.

#include "web_service/chapter_songs.h"

#include <cstdint>
#include <string>

namespace kelvanto::testing {

// level: 0 basic, 1 moderate, 2 challenging.
std::string songMidiFile(const ChapterSong& song, int level);
// The drum notes of that file (notes above 28; the section markers are below).
int drumNoteCount(const ChapterSong& song, int level);
// The song's MP3 track: the instrumental track (a chord per section), or the vocal track (a
// tone per section). Encoded at the first call for the chapter and kept for the process.
std::string songTrack(const ChapterSong& song, bool vocals);
// A small PNG cover picture, coloured per chapter.
std::string albumArt(std::int64_t chapterId);
// A PNG course picture (320 x 180), a diagonal blend of two colours chosen by the course.
std::string coursePicture(std::int64_t courseId);

}  // namespace kelvanto::testing
