// The song start against recorded program calls: the order of a start, the kit the course asks
// for, the level's row downloaded when missing, and every failure leaving no registration behind
// (the song stopped when it had been sent) with one toast, on the manual clock. The fake program
// streams the song into whatever holders are registered when it reads the MIDI file, as the real
// one posts its messages to the dispatcher.
#include "support/overlay_scaffold.h"
#include "support/play_along_world.h"

#include "runtime/Error.h"
#include "screens/playalong/highway_presenter.h"
#include "services/native_messaging.h"
#include "state/sensors_model.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

using namespace std::chrono_literals;

// Each fake writes to the one calls list before it acts or fails, so a single comparison shows
// both which services were called and in what order. The flags are read when a fake runs, not when
// it is built, so a change made during a start, such as downloaded, takes effect at the next call.
class SongStartTest : public ::testing::Test {
public:
    SongStartTest()
    {
        // The registrations are shared by the whole process, so one left behind by another test
        // would take this test's song or make nothingRegistered() fail.
        hostMessageReferences() = {};
        pane.setBounds(0, 0, 831, 751);
        chapter = worldChapter();
        course.id = 1;
        course.title = "Rock Basics";
    }
    // The screen goes first: leaving, it stops the song through the services, which record it.
    ~SongStartTest() override
    {
        // calls is declared after screen and so would be destroyed before it. Without this reset,
        // the stop recorded by the leaving screen would be pushed into a vector that no longer
        // exists.
        screen.reset();
        hostMessageReferences() = {};
    }

    // Built anew for each start. The lambdas hold the fixture by pointer, so whatever keeps these
    // services must not outlive it.
    SongStartServices services()
    {
        SongStartServices s{
            {kit.notes, courses, *kit.drumKits, kit.hover, &kit.sensors, clock, [this] { calls.push_back("stopSong"); }}, host};
        s.soundOutputMissing = [this] { return noSoundOutput; };
        // Answers from stored until a download has run, then from storedAfterDownload, so a
        // missing level shows as two lookups with one download between them.
        s.getChapterDifficulty = [this](std::int64_t chapterId, ChapterLevel level) {
            calls.push_back("getChapterDifficulty " + std::to_string(chapterId) + " " + std::string(chapterLevelLabel(level)));
            return runtime::completedTask(downloaded ? storedAfterDownload : stored);
        };
        s.downloadChapter = [this](std::int64_t courseId, std::int64_t chapterId) {
            calls.push_back("downloadChapter " + std::to_string(courseId) + " " + std::to_string(chapterId));
            // Set before the finished task is returned, so the lookup that follows already sees
            // the downloaded row.
            downloaded = true;
            return runtime::completedTask();
        };
        s.kitCount = [this] { return kits; };
        s.setDrumKitPreset = [this](int position, bool jazz) -> runtime::Task<void> {
            calls.push_back("kit " + std::to_string(position) + (jazz ? " jazz" : ""));
            if (kitChangeFails)
                return runtime::failedTask<void>(std::make_exception_ptr(runtime::Error(runtime::ErrorKind::other, "no kit")));
            return runtime::completedTask();
        };
        // Shared by the three file fakes, which capture it by copy because it is a local of
        // services() and they are called after that has returned. The call is recorded even when
        // the download fails.
        const auto file = [this](const std::string& name, bool fails) -> runtime::Task<FileBytes> {
            calls.push_back(name);
            if (fails)
                return runtime::failedTask<FileBytes>(std::make_exception_ptr(runtime::ErrorResponse("Can't download song")));
            return runtime::completedTask(FileBytes{1, 2, 3});
        };
        s.getMidiFile = [this, file](std::string path, int level) {
            return file("getMidiFile " + path + " " + std::to_string(level), false);
        };
        s.getInstrumentalsFile = [this, file](std::string path) {
            return file("getInstrumentalsFile " + path, instrumentalsFail);
        };
        s.getVocalsFile = [file](std::string path) { return file("getVocalsFile " + path, false); };
        // Records whether vocals came along and ignores the bytes, which are the same three for
        // each file.
        s.sendMusicFiles = [this](const std::optional<FileBytes>& vocals, const FileBytes&) {
            calls.push_back(vocals ? "sendMusicFiles with vocals" : "sendMusicFiles without vocals");
        };
        // The send is recorded in all program modes; a silent program then posts nothing, which
        // leaves the start waiting.
        s.sendMidiFile = [this](const FileBytes&) {
            calls.push_back("sendMidiFile");
            if (program == Program::silent)
                return;
            // The program reads the file on its own thread and posts the song as messages.
            clock.post([this] {
                // Looked up when the posted work runs, not at the send. The start must therefore
                // have its holders registered by then, or the song is dropped.
                auto& references = hostMessageReferences();
                if (references.noteHighwayModel == nullptr)
                    return;
                // With noLength the same notes are handed over with 0.0 in place of 16.0, and the
                // start keeps waiting as it does for a silent program.
                streamSong(*references.noteHighwayModel, *references.durationModel, song, 120.0,
                           program == Program::noLength ? 0.0 : 16.0);
            });
        };
        s.announceMode = [this](NoteHighwayMode mode) {
            calls.push_back(mode == NoteHighwayMode::performance ? "startPerformanceMode" : "startPracticeMode");
        };
        s.endFreePlay = [this]() -> runtime::Task<void> {
            calls.push_back("endFreePlay");
            if (freePlayUploadFails)
                return runtime::failedTask<void>(std::make_exception_ptr(runtime::ErrorResponse::networkIssue()));
            return runtime::completedTask();
        };
        s.startSongTracking = [this](TrackingPlayMode mode, std::int64_t difficultyId, std::int64_t drums) {
            calls.push_back(std::string("startSongTracking ") + trackingPlayModeName(mode) + " " + std::to_string(difficultyId) +
                            " " + std::to_string(drums));
        };
        s.showToast = [this](juce::Component*, const juce::String& message) {
            calls.push_back("toast " + message.toStdString());
        };
        return s;
    }

    // Starts the level; the screen lands in `screen` when the start completes.
    runtime::Task<void> begin(NoteHighwayMode mode = NoteHighwayMode::performance, std::optional<Midi> section = std::nullopt)
    {
        screen =
            co_await HighwayPresenter::startSong(pane.page, mode, course, chapter, ChapterLevel::moderate, section, services());
    }
    runtime::Task<void> start(NoteHighwayMode mode = NoteHighwayMode::performance, std::optional<Midi> section = std::nullopt)
    {
        // Drops the screen of an earlier start, so a null screen afterwards means this start gave
        // none.
        screen.reset();
        auto started = begin(mode, section);
        // Runs the work that is ready without letting time pass, so a start waiting for the
        // program comes back unfinished and the test moves the clock itself.
        clock.runUntilIdle();
        return started;
    }

    static bool nothingRegistered()
    {
        const auto& references = hostMessageReferences();
        return references.noteHighwayModel == nullptr && references.playbackModel == nullptr &&
            references.durationModel == nullptr;
    }

    // Matches the whole recorded string, arguments included, so a call with other arguments counts
    // as zero.
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    enum class Program { streams, silent, noLength };

    // Members are destroyed in reverse order, so the clock stands before the scheduler scope and
    // the pane that are built on it.
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler tasks{clock};
    // The set needs the kits, the items and the first kit's id from the same seeded object, hence
    // the lambda called in place. It requires at least one seeded kit, and that kit must have an
    // id.
    KitHolderSet kit{[] {
        auto seeded = readSeededKit();
        return KitHolderSet(seeded.kits, seeded.items, *seeded.kits.front().id);
    }()};
    CourseModel courses;
    RecordingSongHost host;
    OverlayScaffold pane{clock};
    Course course;
    Chapter chapter;
    std::vector<WorldNote> song = worldGroove(4);

    std::unique_ptr<PlayAlongScreen> screen;
    std::vector<std::string> calls;
    std::optional<Difficulty> stored = worldDifficulty();
    std::optional<Difficulty> storedAfterDownload = worldDifficulty();
    // Stays true once a download has run; a test that starts again from a missing row has to set
    // it back.
    bool downloaded = false;
    int kits = 5;
    bool kitChangeFails = false;
    bool instrumentalsFail = false;
    bool freePlayUploadFails = false;
    bool noSoundOutput = false;
    Program program = Program::streams;
};

TEST_F(SongStartTest, StartsTheLevelInOrderAndHandsBackTheScreenWithItsSongRegistered)
{
    ASSERT_TRUE(start().isDone());
    ASSERT_NE(screen, nullptr);

    // 4 bars of 12 drum notes; the two section markers are not played.
    EXPECT_EQ(
        calls,
        (std::vector<std::string>{"getChapterDifficulty 12 Moderate", "kit 0", "getMidiFile /courses/1/chapters/12 1",
                                  "getInstrumentalsFile /courses/1/chapters/12", "sendMusicFiles without vocals", "sendMidiFile",
                                  "startPerformanceMode", "endFreePlay", "startSongTracking Performance 7 48"}));
    // The registered holders must be the very objects the returned screen owns, since later
    // messages from the program go to whatever is registered.
    EXPECT_TRUE(isRegisteredSong(screen->highway()));
    EXPECT_EQ(hostMessageReferences().playbackModel, &screen->playback());
    EXPECT_EQ(hostMessageReferences().durationModel, &screen->duration());
    EXPECT_EQ(courses.currentLevel(), ChapterLevel::moderate);
    EXPECT_EQ(screen->highway().drumNoteCount(), 48);
    EXPECT_GT(screen->duration().totalTime(), 0.0);
    EXPECT_TRUE(kit.sensors.playAlong);
    EXPECT_EQ(count("toast Could not start song, please try again"), 0);
    EXPECT_FALSE(screen->playback().sliderThumbImage().isNull());
    EXPECT_FALSE(screen->highway().countdownImages()[3].isNull());
}

TEST_F(SongStartTest, PracticeOfASectionWithVocalsLoopsTheSectionFromTheStart)
{
    chapter.hasVocals = 1;
    Midi section{.id = 0, .start = 0.0, .duration = 8.0, .note = 1, .velocity = 100};
    ASSERT_TRUE(start(NoteHighwayMode::practice, section).isDone());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(count("getVocalsFile /courses/1/chapters/12"), 1);
    EXPECT_EQ(count("sendMusicFiles with vocals"), 1);
    EXPECT_EQ(count("startPracticeMode"), 1);
    EXPECT_EQ(count("startSongTracking PracticeSong 7 48"), 1);
    ASSERT_TRUE(screen->highway().selectedSection().has_value());
    EXPECT_EQ(screen->highway().selectedSection()->start, 0.0);
    // The host keeps its own list of calls, apart from the fixture's, so the section is looked for
    // there.
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "setSongSection 0 8"), host.calls.end());
}

TEST_F(SongStartTest, TheCourseChoosesItsKitWithinTheKitsThereAre)
{
    struct Case {
        std::int64_t courseId;
        int kits;
        const char* kitCall;  // none: no kit change
    };
    // Courses 6 and 8 ask for position 4 with jazz, which needs at least five kits. Course 6 with
    // 5 kits gets the last one; course 8 with 4 kits has positions 0 to 3 and falls back to 0.
    // With no kits there is no change at all, yet the song still starts.
    for (const auto& c : {Case{6, 5, "kit 4 jazz"}, Case{8, 9, "kit 4 jazz"}, Case{1, 5, "kit 0"}, Case{6, 1, "kit 0"},
                          Case{8, 4, "kit 0"}, Case{6, 0, nullptr}}) {
        calls.clear();
        hostMessageReferences() = {};
        // The kit follows the chapter's course id; course.id stays 1 through all the cases.
        chapter.courseId = c.courseId;
        kits = c.kits;
        ASSERT_TRUE(start().isDone());
        EXPECT_NE(screen, nullptr) << "course " << c.courseId << " with " << c.kits << " kits";
        if (c.kitCall != nullptr) {
            EXPECT_EQ(count(c.kitCall), 1) << "course " << c.courseId << " with " << c.kits << " kits";
        }
        // Rejects a second, different kit call. The whole list is not compared because the
        // previous case's screen is dropped inside start(), after calls was cleared, and may add
        // its own entries.
        EXPECT_TRUE(std::none_of(
            calls.begin(), calls.end(),
            [&](const std::string& call) { return call.rfind("kit ", 0) == 0 && (c.kitCall == nullptr || call != c.kitCall); }))
            << "course " << c.courseId << " with " << c.kits << " kits";
    }
}

TEST_F(SongStartTest, AMissingLevelIsDownloadedOnceAndWhenStillMissingOnlyTheToastShows)
{
    stored = std::nullopt;
    ASSERT_TRUE(start().isDone());
    ASSERT_NE(screen, nullptr) << "the downloaded chapter holds the level";
    EXPECT_EQ(count("downloadChapter 1 12"), 1);
    EXPECT_EQ(count("getChapterDifficulty 12 Moderate"), 2);
    // Dropped before calls is cleared, so what the screen records on leaving stays out of the
    // exact list compared below.
    screen.reset();

    calls.clear();
    downloaded = false;
    storedAfterDownload = std::nullopt;
    EXPECT_TRUE(start().isDone());
    EXPECT_EQ(screen, nullptr);
    // The exact list also proves that the start ended before a kit change, a file request or a
    // stop.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"getChapterDifficulty 12 Moderate", "downloadChapter 1 12",
                                        "getChapterDifficulty 12 Moderate", "toast Could not start song, please try again"}));
    EXPECT_TRUE(nothingRegistered());
}

TEST_F(SongStartTest, EveryFailureAfterTheFilesLeavesNoRegistrationAndShowsOneToast)
{
    // arrange takes the fixture as a parameter, so the cases can be plain lambdas that set one
    // flag each. songWasSent decides whether the wait and the stop are expected.
    struct Case {
        const char* name;
        std::function<void(SongStartTest&)> arrange;
        bool songWasSent;
    };
    const std::vector<Case> cases{
        {"a failed instrumental download", [](SongStartTest& t) { t.instrumentalsFail = true; }, false},
        {"a program that never streams the song", [](SongStartTest& t) { t.program = Program::silent; }, true},
        {"a song whose length never comes", [](SongStartTest& t) { t.program = Program::noLength; }, true},
    };
    for (const auto& c : cases) {
        calls.clear();
        // Undoes the previous case's setting, so each case fails for its own reason alone.
        instrumentalsFail = false;
        program = Program::streams;
        c.arrange(*this);
        auto started = start();
        if (c.songWasSent) {
            EXPECT_FALSE(started.isDone()) << c.name << ": the start waits for the program";
            EXPECT_FALSE(nothingRegistered()) << c.name << ": the song's holders take the program's messages meanwhile";
            // The wait lasts exactly 15 seconds: at 14999 ms the start is still pending, and one
            // millisecond more ends it.
            clock.advance(14999ms);
            clock.runUntilIdle();
            EXPECT_FALSE(started.isDone()) << c.name;
            clock.advance(1ms);
            clock.runUntilIdle();
        }
        ASSERT_TRUE(started.isDone()) << c.name;
        // The failure is handled inside the start: the task completes normally, and the caller
        // learns of it from the null screen.
        EXPECT_FALSE(started.hasFailed()) << c.name;
        EXPECT_EQ(screen, nullptr) << c.name;
        EXPECT_TRUE(nothingRegistered()) << c.name;
        // No earlier case left a screen behind, so a recorded stop can come only from the failed
        // start itself.
        EXPECT_EQ(count("stopSong"), c.songWasSent ? 1 : 0) << c.name;
        EXPECT_EQ(count("toast Could not start song, please try again"), 1) << c.name;
        EXPECT_EQ(count("startSongTracking Performance 7 48"), 0) << c.name;
        EXPECT_FALSE(kit.sensors.playAlong) << c.name;
    }
}

TEST_F(SongStartTest, AFailedUploadOfTheFreePlayBeforeDoesNotStopTheSong)
{
    freePlayUploadFails = true;
    ASSERT_TRUE(start().isDone());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(count("endFreePlay"), 1);
    // Tracking comes after endFreePlay in a start, so this call shows that the start went on past
    // the failed upload.
    EXPECT_EQ(count("startSongTracking Performance 7 48"), 1);
    EXPECT_EQ(count("toast Could not start song, please try again"), 0);
    EXPECT_TRUE(isRegisteredSong(screen->highway()));
}

TEST_F(SongStartTest, WithoutASoundOutputNeitherModeStartsAndThePlayerIsToldAtOnce)
{
    noSoundOutput = true;
    for (const auto mode : {NoteHighwayMode::performance, NoteHighwayMode::practice}) {
        calls.clear();
        // Uses begin() rather than start() so the clock is not run; the task must finish within
        // the call itself.
        auto started = begin(mode);
        // At once: before any download, kit change or wait on the clock.
        ASSERT_TRUE(started.isDone());
        EXPECT_FALSE(started.hasFailed());
        EXPECT_EQ(screen, nullptr);
        EXPECT_EQ(calls, (std::vector<std::string>{std::string("toast ") + HighwayPresenter::noSoundOutputMessage}));
        EXPECT_TRUE(nothingRegistered());
        EXPECT_TRUE(host.calls.empty());
    }
}

TEST_F(SongStartTest, AFailedKitChangeFailsTheStartWithoutAToastOrASong)
{
    kitChangeFails = true;
    auto started = start();
    ASSERT_TRUE(started.isDone());
    // Unlike a failed download, a failed kit change is passed on to the caller in the task, which
    // is why no toast is expected here.
    EXPECT_NE(started.failure(), nullptr);
    EXPECT_EQ(screen, nullptr);
    // The kit change comes before the file requests, so a failure there ends the start with
    // nothing sent and nothing to stop.
    EXPECT_EQ(count("sendMidiFile"), 0);
    EXPECT_EQ(count("toast Could not start song, please try again"), 0);
    EXPECT_TRUE(nothingRegistered());
}

}  // namespace
}  // namespace kelvanto::testing
