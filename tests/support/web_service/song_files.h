#pragma once
// The files of a chapter's song, made by the test web service when first asked for and kept for
// the rest of the process: a standard MIDI file per level (written here, with more notes at each
// level), and MP3 tracks encoded from generated tones by the `lame` program.

#include <cstdint>
#include <string>

namespace kelvanto::testing {

// level: 0 basic, 1 moderate, 2 challenging. The tempo is the chapter's.
std::string songMidiFile(std::int64_t chapterId, int level, double bpm);
// A few seconds of MP3: the instrumental track, or the vocal track.
std::string songTrack(bool vocals);
// A small PNG cover picture, coloured per chapter.
std::string albumArt(std::int64_t chapterId);
// A PNG course picture (320 x 180), a diagonal blend of two colours chosen by the course.
std::string coursePicture(std::int64_t courseId);

}  // namespace kelvanto::testing
