#pragma once
// A play-along screen on the manual clock for scenes and tests: the built-in kit's holders, a
// course holder, a song host that records the song's commands, and a song streamed into the
// song's holders as the program streams it (notes, markers, one 4/4 signature, tempo, length).

#include "support/kit_holder_set.h"

#include "runtime/ManualScheduler.h"
#include "screens/playalong/play_along_screen.h"
#include "state/course_model.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/playback_model.h"

#include "../playalong/recording_song_host.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvanto::testing {

struct WorldNote {
    double start;
    int note;
    int velocity = 96;
    double duration = 0.125;  // for a marker: its section's length
};

// A 120 bpm groove of `bars` bars: hi-hat eighths, kick on 1 and 3, snare on 2 and 4, sections of
// four bars.
inline std::vector<WorldNote> worldGroove(int bars)
{
    std::vector<WorldNote> notes;
    for (int bar = 0; bar < bars; ++bar) {
        const double start = bar * 2.0;
        for (int eighth = 0; eighth < 8; ++eighth)
            notes.push_back({start + eighth * 0.25, 42, eighth % 2 == 0 ? 100 : 70});
        notes.push_back({start, 36, 100});
        notes.push_back({start + 1.0, 36, 100});
        notes.push_back({start + 0.5, 38, 100});
        notes.push_back({start + 1.5, 38, 120});
        if (bar % 4 == 0)
            notes.push_back({start, bar == 0 ? 1 : 4, 100, 8.0});
    }
    return notes;
}

// Streams the song into the holders as the program does, then reports the song's length.
inline void streamSong(NoteHighwayModelMessages& highway, DurationModelMessages& duration, const std::vector<WorldNote>& notes,
                       double bpm, double length)
{
    using runtime::PortValue;
    highway.startSendingMidi();
    int32_t id = 0;
    for (const auto& note : notes)
        highway.addMidiData({PortValue(id++), PortValue(note.start), PortValue(note.duration), PortValue(int32_t(note.note)),
                             PortValue(int32_t(note.velocity))});
    highway.startSendingTimeSignatures();
    highway.addTimeSignature({PortValue(0.0), PortValue(int32_t(4)), PortValue(int32_t(4))});
    highway.notifyObservers();
    highway.sendBpmTempo(bpm);
    highway.sentAllMidi();
    duration.timeUpdated({0.0, length, 0.0, 0.0}, &highway);
}

inline Chapter worldChapter()
{
    Chapter chapter;
    chapter.id = 12;
    chapter.level = 3;
    chapter.courseId = 1;
    chapter.songTitle = "Steady Groove";
    chapter.artist = "The Test Band";
    chapter.bpm = 96.5;
    chapter.timeSignatures = "4/4";
    return chapter;
}

inline Difficulty worldDifficulty(ChapterLevel level = ChapterLevel::moderate)
{
    return {.id = 7, .unlocked = 1, .difficulty = std::string(chapterLevelLabel(level)), .chapterId = 12};
}

class PlayAlongWorld {
public:
    // The seeded kit, then the song's holders with the song streamed in.
    explicit PlayAlongWorld(NoteHighwayMode mode, std::vector<WorldNote> notes = worldGroove(8), double length = 16.0,
                            ChapterLevel level = ChapterLevel::moderate)
        : tasks_(std::make_unique<runtime::ScopedTaskScheduler>(clock)),
          kit(makeKit())
    {
        Course course;
        course.id = 1;
        course.title = "Rock Basics";
        songHolders.highway = std::make_unique<NoteHighwayModel>(mode, course, worldChapter(), worldDifficulty(level), host);
        songHolders.playback = std::make_unique<PlaybackModel>(mode, host, clock);
        songHolders.duration = std::make_unique<DurationModel>(mode, host, clock);
        highway = songHolders.highway.get();
        playback = songHolders.playback.get();
        duration = songHolders.duration.get();
        streamSong(*highway, *duration, notes, 120.0, length);
    }

    ~PlayAlongWorld()
    {
        screen.reset();
        songHolders = {};
    }

    // The screen over the song's holders (they pass to it); the upload is `calculateAchievements`.
    PlayAlongScreen& makeScreen()
    {
        PlayAlongScreen::Services services{kit.notes,
                                           courses,
                                           *kit.drumKits,
                                           kit.hover,
                                           &kit.sensors,
                                           clock,
                                           [this] { host.calls.push_back("stopSong"); },
                                           [this] { return clock.nowMilliseconds(); },
                                           [this](NoteHighwayModel& playedHighway, std::optional<NoteHighwaySummary> summary) {
                                               return calculateAchievements(playedHighway, std::move(summary));
                                           }};
        screen = std::make_unique<PlayAlongScreen>(std::move(songHolders), std::move(services));
        return *screen;
    }

    PlayAlongHolders viewHolders()
    {
        return {*highway,
                *playback,
                *duration,
                kit.notes,
                courses,
                *kit.drumKits,
                kit.hover,
                clock,
                [this](std::optional<NoteHighwaySummary> summary) -> runtime::Task<void> {
                    if (calculateAchievements)
                        return calculateAchievements(*highway, std::move(summary));
                    return runtime::completedTask();
                }};
    }

    // Frames of 16 ms for `milliseconds`.
    void run(int milliseconds)
    {
        clock.frame();
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 16) {
            clock.advance(runtime::Milliseconds(std::min(16, milliseconds - elapsed)));
            clock.frame();
        }
    }

    // The program's position reports every 200 ms from `from` to `to` seconds of song time, with
    // the frames between them.
    void playSongTime(double from, double to)
    {
        for (double t = from; t <= to + 1e-9; t += 0.2) {
            duration->timeUpdated({t, duration->totalTime(), 0.0, 0.0}, highway);
            playback->timeUpdated({t, duration->totalTime()});
            run(200);
        }
    }

    // A stroke of `note` at highway time `at`, judged now.
    void strike(int note, double at, double velocity = 100.0)
    {
        auto animation = std::make_shared<runtime::AnimationController>(clock, NoteHighwayClock::hitFlashLength);
        highway->checkIfNoteHit(Note{"AA:BB", note, velocity, 0.0}, at, animation);
        animation->forward();
    }

    runtime::ManualScheduler clock;

private:
    std::unique_ptr<runtime::ScopedTaskScheduler> tasks_;
    static KitHolderSet makeKit()
    {
        auto seeded = readSeededKit();
        return KitHolderSet(seeded.kits, seeded.items, *seeded.kits.front().id);
    }

public:
    RecordingSongHost host;
    KitHolderSet kit;
    CourseModel courses;
    std::function<runtime::Task<void>(NoteHighwayModel&, std::optional<NoteHighwaySummary>)> calculateAchievements =
        [](NoteHighwayModel&, std::optional<NoteHighwaySummary>) { return runtime::completedTask(); };
    SongHolders songHolders;
    NoteHighwayModel* highway = nullptr;
    PlaybackModel* playback = nullptr;
    DurationModel* duration = nullptr;
    std::unique_ptr<PlayAlongScreen> screen;
};

}  // namespace kelvanto::testing
