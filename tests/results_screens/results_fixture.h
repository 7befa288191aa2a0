#pragma once
// The results of a performance on the manual clock: a made-up summary of a five-section song, the
// results screen on a navigator over a course page (plain stand-ins for the views a test leaves
// out), and a song start whose answer the test gives. Shared by the results tests and their scenes.

#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "screens/results/highway_summary_screen.h"
#include "state/course_model.h"
#include "support/mouse_events.h"
#include "support/results_stand_in_views.h"
#include "utils/images/animated_image_model.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"

#include <memory>
#include <vector>

namespace kelvanto::testing_support {

inline Midi marker(int id, double start, double duration, int note)
{
    return Midi{.id = id, .start = start, .duration = duration, .note = note};
}

// `sections` of the song Intro, Verse, Chorus, Verse, Outro (the first n of them), a transition
// after the first verse; the level by its text ("Basic", "Moderate", "Challenging").
inline NoteHighwaySummary resultsSummary(double grade, const char* level, int sections = 5)
{
    NoteHighwaySummary summary;
    summary.grade = grade;
    summary.course = Course{.id = 3, .level = 1, .title = "Rock Foundations", .chapterCount = 5};
    summary.chapter = Chapter{.id = 12, .level = 2, .title = "Steady Eights", .songTitle = "Night Drive", .courseId = 3};
    summary.difficulty = Difficulty{.id = 40, .unlocked = 1, .difficulty = level, .chapterId = 12};
    const std::vector<Midi> song{marker(1, 0.0, 8.0, 1), marker(2, 8.0, 16.0, 4), marker(4, 24.0, 16.0, 10),
                                 marker(5, 40.0, 16.0, 4), marker(6, 56.0, 8.0, 22)};
    summary.midiSections.assign(song.begin(), song.begin() + std::min<size_t>(song.size(), static_cast<size_t>(sections)));
    if (sections > 1)
        summary.transitions = {marker(3, 22.0, 2.0, Midi::transitionNote)};
    for (size_t i = 0; i < summary.midiSections.size(); ++i)
        summary.sectionScores.push_back({.isTransition = false, .passed = i % 3 != 1});
    summary.timingAccuracy = SummaryTimingAccuracy{
        .perfectRatio = 0.57,
        .totalNotes = 412,
        .items = {{SummaryTimingAccuracyType::streak, 64},
                  {SummaryTimingAccuracyType::perfect, 235},
                  {SummaryTimingAccuracyType::early, 61},
                  {SummaryTimingAccuracyType::late, 48},
                  {SummaryTimingAccuracyType::missed, 52},
                  {SummaryTimingAccuracyType::misplayed, 16}},
    };
    summary.dynamicConsistency = SummaryDynamicConsistency{
        .hands = {DynamicConsistencyType::hands, 0.72}, .feet = {DynamicConsistencyType::feet, 0.55}, .overall = 0.66};
    return summary;
}

// A press and release in the middle of a view.
inline void tap(juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown(testing::mouseEventAt(component, centre));
    component.mouseUp(testing::mouseEventAt(component, centre));
}

class ResultsFixture {
public:
    ~ResultsFixture() { navigator.reset(); }

    HighwaySummaryScreen::Dependencies dependencies(ResultsViewFactories views = {})
    {
        return {
            .courses = courses,
            .scheduler = scheduler,
            .startSong =
                [this](juce::Component&, SongStartRequest request) {
                    starts.push_back(request);
                    pendingStart = runtime::Completer<std::unique_ptr<juce::Component>>();
                    return pendingStart.task();
                },
            .views = withResultsStandIns(std::move(views)),
            .animatedImages = &frames,
        };
    }

    // The results screen alone.
    std::unique_ptr<HighwaySummaryScreen> create(NoteHighwaySummary summary, ResultsViewFactories views = {})
    {
        return std::make_unique<HighwaySummaryScreen>(std::move(summary), dependencies(std::move(views)));
    }

    // The results screen on a navigator (831 x 751) above a plain course page.
    HighwaySummaryScreen& open(NoteHighwaySummary summary, ResultsViewFactories views = {})
    {
        navigator = std::make_unique<Navigator>(scheduler);
        navigator->setBounds(0, 0, 831, 751);
        navigator->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::make_unique<juce::Component>()));
        auto page = create(std::move(summary), std::move(views));
        screen = page.get();
        (void)navigator->push(std::make_unique<CrossDissolveRoute>(std::move(page)));
        play(runtime::Milliseconds(16));
        return *screen;
    }

    // The song start's answer: a new play-along screen, or none (a failed start).
    juce::Component* answerStart(bool succeeds)
    {
        std::unique_ptr<juce::Component> next;
        juce::Component* handle = nullptr;
        if (succeeds) {
            next = std::make_unique<juce::Component>();
            handle = next.get();
        }
        pendingStart.complete(std::move(next));
        play(runtime::Milliseconds(600));
        return handle;
    }

    // Runs the manual clock on by `duration` in frames of 16 ms.
    void play(runtime::Milliseconds duration)
    {
        for (runtime::Milliseconds run{0}; run < duration; run += runtime::Milliseconds(16)) {
            scheduler.advance(runtime::Milliseconds(16));
            scheduler.frame();
        }
        scheduler.runUntilIdle();
    }

    // Decodes the rods' frames, as start-up does.
    void loadFrames()
    {
        (void)frames.loadAnimatedModels("2.0x/");
        scheduler.runUntilIdle();
    }

    runtime::ManualScheduler scheduler;
    runtime::ScopedTaskScheduler tasks{scheduler};
    CourseModel courses;
    AnimatedImageModel frames;
    std::vector<SongStartRequest> starts;
    runtime::Completer<std::unique_ptr<juce::Component>> pendingStart;
    std::unique_ptr<Navigator> navigator;
    HighwaySummaryScreen* screen = nullptr;
};

}  // namespace kelvanto::testing_support
