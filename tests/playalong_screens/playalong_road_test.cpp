// The road of a course level in one process: the test web service serves the level, the
// program's own engine on the headless JACK device loads its MIDI file and MP3 track, the app
// (started as the program starts it, signed in against the service) shows the play-along screen,
// and a simulated sensor on the virtual MIDI backend strikes every note of the song as the
// highway brings it to the hit line. The results page arrives once, and the play session is
// uploaded once with one perfect sample per note played. A picture of the window mid-song is
// written for a look. Time is the message thread's own, as in the program.
#include "support/open_road_chapter.h"
#include "support/sanitizer_slowdown.h"
#include "support/signed_in_engine_test.h"

#include "screens/playalong/highway_presenter.h"
#include "screens/playalong/play_along_app_views.h"
#include "screens/playalong/results_page_factory.h"
#include "screens/results/highway_summary_screen.h"
#include "services/api/api_client.h"
#include "services/api/security_api_service.h"
#include "services/native_messaging.h"
#include "shell/app_holders.h"
#include "shell/app_startup.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "state/user_model.h"
#include "utils/styles/kelvanto_look_and_feel.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/navigation/page_routes.h"

#include <gtest/gtest.h>

#include <iostream>

namespace kelvanto::testing {
namespace {

using PlayAlongRoad = SignedInEngineTest;

TEST_F(PlayAlongRoad, ALevelIsDownloadedPlayedOnTheEngineJudgedAndUploadedOnce)
{
    auto& striker = *this->sensor;

    int resultsPages = 0;
    resultsPageFactory() = [&](const NoteHighwaySummary& summary, ResultsPageActions actions) {
        ++resultsPages;
        return makeResultsScreen(summary, std::move(actions));
    };

    // The window: the level's page under the play-along, as the level page leaves it.
    ScopedAppLookAndFeel lookAndFeel;
    Navigator window;
    window.setBounds(0, 0, 831, 751);
    auto levelPage = std::make_unique<juce::Component>();
    auto* levelPagePointer = levelPage.get();
    window.setInitialRoute(std::make_unique<ApplePageRoute>(std::move(levelPage), false));

    Course course;
    course.id = 1;
    course.title = "First Beats";
    std::unique_ptr<PlayAlongScreen> started_screen;
    // A named closure: the coroutine reads its captures after it first waits, so the closure must
    // outlive it.
    const auto startLevel = [&]() -> runtime::Task<void> {
        started_screen = co_await HighwayPresenter::startSong(*levelPagePointer, NoteHighwayMode::performance, course, openRoad(),
                                                              ChapterLevel::basic);
    };
    auto start = startLevel();
    ASSERT_TRUE(await(start, 30000)) << "the level starts";
    ASSERT_FALSE(start.hasFailed());
    ASSERT_NE(started_screen, nullptr) << "the song is streamed back and its length reported";
    juce::Component::SafePointer<PlayAlongScreen> screen(started_screen.get());
    auto& highway = screen->highway();
    const double total = screen->duration().totalTime();
    std::vector<Midi> toPlay;
    for (const auto& midi : highway.midis())
        if (midi.isDrum() && midi.start < total - 0.1)
            toPlay.push_back(midi);
    ASSERT_GE(toPlay.size(), 4u) << "the song's notes before the end of its " << total << " s track";
    PushOptions options;
    options.showModal = true;
    static_cast<void>(KelvantoNavigator::push(*levelPagePointer, std::move(started_screen), options));

    // The drummer: each note struck as the highway brings it to the hit line.
    size_t next = 0;
    bool pictureTaken = false;
    const auto screenshot = juce::File::getCurrentWorkingDirectory().getChildFile("playalong-road-window.png");
    const bool finished = pumpMessagesUntil(
        [&] {
            if (screen == nullptr)
                return resultsPages > 0;
            const double now = screen->clock().highwayTimeNow();
            if (next < toPlay.size() && now >= toPlay[next].start - 0.002 && screen->playback().state() == PlaybackType::playing)
                striker.strike(toPlay[next++].note, 100);
            if (!pictureTaken && next == toPlay.size() / 2 + 1) {
                pictureTaken = true;
                screenshot.deleteFile();
                const auto picture = window.createComponentSnapshot(window.getLocalBounds());
                if (juce::FileOutputStream stream(screenshot); stream.openedOk())
                    juce::PNGImageFormat().writeImageToStream(picture, stream);
                std::cout << "window mid-song: " << screenshot.getFullPathName() << std::endl;
            }
            return false;
        },
        180000);
    ASSERT_TRUE(finished) << "the performance ends and its results arrive";
    EXPECT_EQ(next, toPlay.size());
    // Anything that would open a second results page or a second upload has had its time.
    pumpMessagesFor(1500);
    EXPECT_EQ(resultsPages, 1);
    EXPECT_EQ(window.routeCount(), 2u) << "the results replace the play-along";
    ASSERT_NE(window.topRoute(), nullptr);
    EXPECT_NE(dynamic_cast<HighwaySummaryScreen*>(&window.topRoute()->page()), nullptr) << "the results screen is on top";
    EXPECT_EQ(hostMessageReferences().noteHighwayModel, nullptr) << "the song's holders are gone with their screen";

    // The free play before the song (the sensor's first stroke, after the sign-in) went up when
    // the song started; the song's session once, at its end.
    std::vector<nlohmann::json> sessions, songSessions;
    service.withContent([&](ServiceContent& content) { sessions = content.trackingSessions; });
    for (const auto& uploaded : sessions)
        if (uploaded.value("playMode", "") != "FreePlay")
            songSessions.push_back(uploaded);
    EXPECT_LE(sessions.size() - songSessions.size(), 1u);
    ASSERT_EQ(songSessions.size(), 1u) << "the play session is uploaded once";
    const auto& session = songSessions.front();
    EXPECT_EQ(session.value("playMode", ""), "Performance");
    ASSERT_TRUE(session.contains("data"));
    const auto& samples = session["data"];
    int perfect = 0;
    for (const auto& sample : samples)
        perfect += sample.value("timingAccuracyType", "") == "Perfect" ? 1 : 0;
    if (!tooSlowForRealTime) {
        EXPECT_EQ(perfect, static_cast<int>(toPlay.size())) << session.dump();
        EXPECT_EQ(samples.size(), toPlay.size()) << "one sample per note played, nothing missed or misplayed";
    }

    resultsPageFactory() = makeResultsScreen;
    window.popToFirst();
    pumpMessagesFor(200);
    if (tooSlowForRealTime)
        GTEST_SKIP() << "the judged timing of the strokes is not checked in a thread sanitizer build: a stroke takes "
                        "too long from the sensor through the engine to the judge to land in its window ("
                     << perfect << " of " << toPlay.size() << " perfect)";
}

}  // namespace
}  // namespace kelvanto::testing
