// Sections, the looped section and its label, the tempo, bar lines and the scrubbers' mapping
// between positions and sections.
#include "highway_fixture.h"

#include "state/duration_model.h"
#include "runtime/ManualScheduler.h"
#include "services/analytics/analytics_controller.h"

#include <gtest/gtest.h>

using namespace kelvanto;
using namespace kelvanto::testing;

namespace {

// Intro, Verse, Chorus, Verse, Chorus, Outro, each 10 s; a transition and a loop marker too.
const std::vector<SongEvent> songForm = {
    {20.0, 10, 100, 10.0}, {0.0, 1, 100, 10.0},   {10.0, 4, 100, 10.0}, {30.0, 4, 100, 10.0},
    {40.0, 10, 100, 10.0}, {50.0, 22, 100, 10.0}, {25.0, 25, 100, 1.0}, {10.0, 5, 100, 10.0},
};

// The host is declared before the highway because makeHighway is given it, and members are
// destroyed in reverse order, so the host outlives the highway.
struct Sections : ::testing::Test {
    RecordingSongHost host;
    std::unique_ptr<NoteHighwayModel> highway = makeHighway(host, songForm);
    analytics::RecordingAnalyticsSink events{analytics::AnalyticsController::instance().client()};
};

TEST_F(Sections, SectionsAreSortedByStartAndLettersFollowFirstAppearance)
{
    std::vector<double> starts;
    for (const Midi& section : highway->getMidiSections())
        starts.push_back(section.start);
    // songForm is deliberately out of order. The events numbered 25 and 5 do not appear here,
    // although the latter shares its start, 10 s, with a Verse.
    EXPECT_EQ(starts, (std::vector<double>{0, 10, 20, 30, 40, 50}));
    ASSERT_EQ(highway->getTransitions().size(), 1u);

    EXPECT_EQ(highway->getSectionLabel(), "");
    // A repeated name reuses its letter: the Verse at 30 s is B again, and the Outro, sixth in
    // order, gets D as the fourth distinct name.
    const std::vector<std::string> labels = {"A Intro", "B Verse", "C Chorus", "B Verse", "C Chorus", "D Outro"};
    const auto sections = highway->getMidiSections();
    for (size_t i = 0; i < sections.size(); ++i) {
        highway->changeMidiSection(sections[i]);
        EXPECT_EQ(highway->getSectionLabel(), labels[i]) << i;
        // Choosing the selected section again clears the selection, so each pass starts with
        // nothing selected.
        highway->changeMidiSection(sections[i]);  // off again
    }
    highway->changeMidiSection(highway->getTransitions().front());
    EXPECT_EQ(highway->getSectionLabel(), "Transition");
}

TEST_F(Sections, SelectingTheSameStartEndsTheLoopOnTheHost)
{
    const Midi verse = highway->getMidiSections()[1];
    highway->changeMidiSection(verse);
    // Index 7 is the last entry of songForm, {10.0, 5, 100, 10.0}; it differs from the Verse in
    // number but not in start, which is what the comparison goes by.
    const Midi verseLoopMarker = highway->midis()[7];  // another event at the same start
    highway->changeMidiSection(verseLoopMarker);
    EXPECT_FALSE(highway->selectedSection().has_value());
    // Ending the loop is sent as a section of zero start and zero duration.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"setSongSection 10 10", "setSongSection 0 0"}));
    EXPECT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0].name, "section_loop_changed");
}

TEST(SectionLabels, UnnamedSectionAndOnlyTransitions)
{
    RecordingSongHost host;
    // Number 28 has no name, so the label is just the letter and the separating space.
    auto unnamed = makeHighway(host, {{0.0, 28, 100, 4.0}});
    unnamed->changeMidiSection(unnamed->getMidiSections().front());
    EXPECT_EQ(unnamed->getSectionLabel(), "A ");

    auto transitionsOnly = makeHighway(host, {{2.0, 25, 100, 1.0}, {6.0, 25, 100, 1.0}});
    EXPECT_TRUE(transitionsOnly->getMidiSections().empty());
    // Transitions do not count as sections, so both mappings have an empty list and must return 0,
    // even though 2.5 s lies inside the first transition.
    EXPECT_EQ(transitionsOnly->getTimestampForValue(0.5), 0.0);
    EXPECT_EQ(transitionsOnly->getBigScrubberPosition(2.5, 400.0), 0.0);
}

TEST(Tempo, TheChosenTempoSetsThePlaybackSpeedAndTheWindows)
{
    RecordingSongHost host;
    analytics::RecordingAnalyticsSink events{analytics::AnalyticsController::instance().client()};
    auto highway = makeHighway(host, {{1.0, 36}});
    highway->changeBpmTempo(60.0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"setPlaybackSpeed 0.5"});
    EXPECT_EQ(events.events.back().name, "bpm_changed");
    EXPECT_DOUBLE_EQ(highway->hitWindow(), 0.0625);
    // The stroke comes 0.05 s after the note at 1.0 s, within the 0.0625 s checked above.
    highway->checkIfNoteHit(stroke(36), 1.05, nullptr);
    EXPECT_EQ(highway->noteHits().back().accuracy, TimingAccuracy::perfect) << "wider window at the slower tempo";
}

struct BarCase {
    const char* name;
    double bpm;
    double total;
    std::vector<std::pair<double, int>> signatures;  // time in seconds, numerator
    std::vector<double> bars;
};

TEST(Bars, BarLinesFollowTheTimeSignaturesInForce)
{
    // At 120 a beat lasts 0.5 s, so a 4/4 bar takes 2 s and a 3/4 bar 1.5 s. A line that would
    // fall on the song's end is left out: 10 s is missing from the first case. In the fourth,
    // three beats have passed when 2/4 arrives at 1.5 s, so a new bar starts there and lines
    // follow every 1 s. Without a length or a signature only the line at 0 remains.
    const std::vector<BarCase> cases = {
        {"4/4 at 120 over 10 s", 120, 10.0, {{0.0, 4}}, {0, 2, 4, 6, 8}},
        {"a signature at 0.0004 s misses the first beat", 120, 6.0, {{0.0004, 4}}, {0, 2.5, 4.5}},
        {"4/4 then 3/4 from 4 s", 120, 9.0, {{0.0, 4}, {4.0, 3}}, {0, 2, 4, 5.5, 7, 8.5}},
        {"a shorter bar closes the bar in progress", 120, 5.0, {{0.0, 4}, {1.5, 2}}, {0, 1.5, 2.5, 3.5, 4.5}},
        {"no length yet", 120, 0.0, {{0.0, 4}}, {0}},
        {"no time signature", 120, 10.0, {}, {0}},
    };
    for (const auto& c : cases) {
        RecordingSongHost host;
        runtime::ManualScheduler scheduler;
        auto highway = makeHighway(host, {}, c.bpm);
        highway->startSendingTimeSignatures();
        // The denominator is fixed at 4, so the cases vary only in when a signature starts and how
        // many beats it has.
        for (const auto& [time, numerator] : c.signatures)
            highway->addTimeSignature(
                {runtime::PortValue(time), runtime::PortValue(int32_t(numerator)), runtime::PortValue(int32_t{4})});
        DurationModel duration(NoteHighwayMode::performance, host, scheduler);
        // The bar lines take the song's length from this model, so it must be updated before
        // createBarTimestamps runs.
        duration.timeUpdated({0.0, c.total, 0.0, 0.0}, nullptr);
        highway->createBarTimestamps(duration);
        EXPECT_EQ(highway->barTimestamps(), c.bars) << c.name;
    }
}

TEST_F(Sections, SliderPositionsMapToTheSectionUnderThem)
{
    // The sections end at 60 s.
    const std::vector<std::pair<double, double>> cases = {
        {0.0, 0.0}, {0.1, 0.0}, {0.25, 10.0}, {0.5, 0.0} /* exactly on a boundary */, {0.51, 30.0}, {0.99, 50.0}, {1.0, 0.0}};
    // The fraction is scaled by the 60 s end: 0.25 is 15 s, inside the section from 10 s, and 0.51
    // is 30.6 s, inside the one from 30 s. Fractions 0.5 and 1.0 land exactly on 30 s and 60 s,
    // where no section matches and the result is 0.
    for (const auto& [fraction, start] : cases)
        EXPECT_EQ(highway->getTimestampForValue(fraction), start) << fraction;
}

TEST(SliderPositions, ALastSectionWithoutLengthCountsAsNoSections)
{
    RecordingSongHost host;
    // Start and duration are both 0, so the section ends at 0 s and leaves no length to scale by.
    auto highway = makeHighway(host, {{0.0, 1, 100, 0.0}});
    EXPECT_EQ(highway->getTimestampForValue(0.5), 0.0);
    EXPECT_EQ(highway->getBigScrubberPosition(0.0, 300.0), 0.0);
}

TEST_F(Sections, TheSectionStripFollowsThePlayingSection)
{
    struct Case {
        double time;
        double width;
        double offset;
    };
    // The second case comes to 140, with 200 being half the width. Times outside the sections give
    // 0, and 60 s, the end of the last one, already counts as outside. In the final case rounding
    // to 10.01 would add 0.001 * 280 = 0.28, far beyond the tolerance below.
    const std::vector<Case> cases = {
        {5.0, 400.0, 140.0},  // first section, half played: 0.5 * 280
        {15.0, 400.0, 280.0 - 80.0 + 140.0 - 200.0},  // second section
        {55.0, 400.0, 4 * 280.0 + 400.0 - 400.0},  // last section: held at the strip's end
        {60.0, 400.0, 0.0},  // after every section
        {-1.0, 400.0, 0.0},
        {10.009, 400.0, 280.0 - 80.0 - 200.0},  // cut to 10.00, not rounded to 10.01
    };
    for (const auto& c : cases)
        EXPECT_NEAR(highway->getBigScrubberPosition(c.time, c.width), c.offset, 1e-9) << c.time;
}

}  // namespace
