// The judge and the score on hand-computed cases: every stroke, missed note, streak, grade and
// summary below was worked out on paper from the timing windows (w = 60 / bpm / 16) and the
// dynamics bands.
#include "highway_fixture.h"

#include "runtime/ManualScheduler.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvanto;
using namespace kelvanto::testing;

namespace {

// At 120 bpm: w = 0.03125 s, 3w = 0.09375 s. Ids are the arrival order, from 0.
const std::vector<SongEvent> j1 = {
    {1.000, 36, 96},  // 0 NORMAL
    {1.000, 38, 60},  // 1 SOFT
    {1.250, 42, 120},  // 2 HARD
    {1.500, 36, 96},  // 3
    {1.5625, 36, 96},  // 4
    {0.000, 4, 100, 2.0},  // 5 Verse marker over [0, 2)
};

// The listener is added once makeHighway has filled the highway, so the count covers only what a
// test does itself.
struct J1 : ::testing::Test {
    RecordingSongHost host;
    std::unique_ptr<NoteHighwayModel> highway = makeHighway(host, j1);
    int notifications = 0;
    runtime::Subscription counting = highway->addListener([this] { ++notifications; });
};

struct StrokeCase {
    const char* name;
    int note;
    double time;
    double velocity;
    TimingAccuracy accuracy;
    std::optional<int> matchedId;
    std::optional<double> consistency;
};

// A stroke is perfect strictly within w of a note, and early or late strictly between w and 3w. At
// 120 bpm w is a power of two, so 1.03125 and 0.96875 meet the edges exactly, without rounding. At
// 1.545 s note 3 is 0.045 s past and only late, while note 4 is 0.0175 s ahead and perfect, so
// note 4 is taken.
TEST_F(J1, EachStrokeIsJudgedAsWorkedOutByHand)
{
    const std::vector<StrokeCase> cases = {
        {"20 ms after: perfect", 36, 1.020, 96, TimingAccuracy::perfect, 0, 1.0},
        {"50 ms after: late", 36, 1.050, 96, TimingAccuracy::late, 0, 1.0},
        {"50 ms before: early", 36, 0.950, 96, TimingAccuracy::early, 0, 1.0},
        {"100 ms after: nothing", 36, 1.100, 96, TimingAccuracy::misplayed, std::nullopt, std::nullopt},
        {"exactly s + w is in no window", 36, 1.03125, 96, TimingAccuracy::misplayed, std::nullopt, std::nullopt},
        {"exactly s - w is in no window", 36, 0.96875, 96, TimingAccuracy::misplayed, std::nullopt, std::nullopt},
        {"a perfect later note beats a late earlier one", 36, 1.545, 96, TimingAccuracy::perfect, 4, 1.0},
        {"the first perfect note in song order wins", 36, 1.530, 96, TimingAccuracy::perfect, 3, 1.0},
        {"open hi-hat does not take a closed one", 46, 1.250, 120, TimingAccuracy::misplayed, std::nullopt, std::nullopt},
        {"hard note played at 100", 42, 1.250, 100, TimingAccuracy::perfect, 2, 1.0 - 10.0 * 4.0 / 300.0},
        {"soft note played at 90", 38, 1.000, 90, TimingAccuracy::perfect, 1, 1.0 - 10.0 * 4.0 / 300.0},
    };
    // A stroke takes its note for the rest of the pass, so on a shared highway the first case
    // would use up note 0 for the next two.
    for (const auto& c : cases) {
        auto fresh = makeHighway(host, j1);
        fresh->checkIfNoteHit(stroke(c.note, c.velocity), c.time, nullptr);
        ASSERT_EQ(fresh->noteHits().size(), 1u) << c.name;
        const NoteHit& hit = fresh->noteHits().front();
        EXPECT_EQ(hit.accuracy, c.accuracy) << c.name;
        EXPECT_EQ(hit.midi ? std::optional<int>(hit.midi->id) : std::nullopt, c.matchedId) << c.name;
        ASSERT_EQ(hit.consistency.has_value(), c.consistency.has_value()) << c.name;
        if (c.consistency) {
            EXPECT_NEAR(*hit.consistency, *c.consistency, 1e-12) << c.name;
        }
        EXPECT_EQ(hit.lane, laneOfNote(c.note)) << c.name;
        EXPECT_EQ(hit.playedNote, c.note) << c.name;
        EXPECT_EQ(hit.hitTime, c.time) << c.name;
    }
}

// The second stroke is 25 ms after note 0 and would be perfect if the note were free. The next
// kick's early window opens only at 1.40625 s, so nothing is left to match.
TEST_F(J1, ATakenNoteCannotBeTakenTwiceInOnePass)
{
    highway->checkIfNoteHit(stroke(36), 1.020, nullptr);
    highway->checkIfNoteHit(stroke(36), 1.025, nullptr);
    ASSERT_EQ(highway->noteHits().size(), 2u);
    EXPECT_EQ(highway->noteHits()[1].accuracy, TimingAccuracy::misplayed);

    highway->resetNotes();  // a new pass: the note is free again, the run keeps its hits
    highway->checkIfNoteHit(stroke(36), 1.021, nullptr);
    EXPECT_EQ(highway->noteHits().back().accuracy, TimingAccuracy::perfect);
    EXPECT_EQ(highway->noteHits().size(), 3u);
    EXPECT_EQ(highway->activeNoteHits().size(), 1u);
}

// Note 0 is already taken, so without the check on time and lane the second call would add a
// misplayed hit and end the streak.
TEST_F(J1, ARepeatedJudgementAtTheSameTimeAndLaneAddsNothing)
{
    highway->checkIfNoteHit(stroke(36), 1.020, nullptr);
    const int before = notifications;
    highway->checkIfNoteHit(stroke(36), 1.020, nullptr);
    EXPECT_EQ(highway->noteHits().size(), 1u);
    EXPECT_EQ(notifications, before);
}

// A note is reported from the end of a wait after its start until it is three seconds old. At this
// tempo the wait is longer than the late window: 1.375 gives nothing for the notes at 1.0 s and
// 1.38 gives both, which fits 120 / 60 / 16 * 3 = 0.375 s. At 4.01 s those two are 3.01 s old and
// drop out.
TEST_F(J1, NotesAreMissedOnlyAfterTheirLateWindowAndWithinThreeSeconds)
{
    const std::vector<std::pair<double, std::vector<int>>> cases = {
        {1.375, {}},
        {1.38, {0, 1}},
        {4.01, {2, 3, 4}},
        {4.5626, {}},
    };
    for (const auto& [time, ids] : cases) {
        std::vector<int> missed;
        for (const Midi& m : highway->checkIfNoteMissed(time))
            missed.push_back(m.id);
        EXPECT_EQ(missed, ids) << time;
    }
    // The stroke takes note 0 and addMissedNote declares note 1, the two that 1.38 reported above.
    // midis() keeps arrival order, so index 1 is id 1 although the marker at 0 s came last.
    highway->checkIfNoteHit(stroke(36), 1.02, nullptr);
    highway->addMissedNote(highway->midis()[1], nullptr, 1.38);
    EXPECT_TRUE(highway->checkIfNoteMissed(1.38).empty()) << "taken and declared notes are not missed again";
    const NoteHit& missed = highway->noteHits().back();
    EXPECT_EQ(missed.accuracy, TimingAccuracy::missed);
    EXPECT_EQ(missed.color, 0xFF007FD5u);
    EXPECT_EQ(missed.noteColor(), 0xFFFF1744u);
    EXPECT_FALSE(missed.velocity.has_value());
    EXPECT_FALSE(missed.streak.has_value());
}

TEST(MissedNotes, ASlowSongNeverDeclaresANoteMissedWhileAStrokeCouldStillTakeIt)
{
    RecordingSongHost host;
    // At 50 bpm: w = 0.075 s, late window until s + 0.225 s; bpm / 60 / 16 * 3 would be 0.156 s.
    auto highway = makeHighway(host, {{10.0, 38}}, 50.0);
    EXPECT_TRUE(highway->checkIfNoteMissed(10.2).empty());
    highway->checkIfNoteHit(stroke(38), 10.2, nullptr);
    EXPECT_EQ(highway->noteHits().back().accuracy, TimingAccuracy::late);
    // The late window ended at 10.225 s, so only the stroke keeps this list empty; the untouched
    // highway below does report the note at 10.226 s.
    EXPECT_TRUE(highway->checkIfNoteMissed(10.23).empty());

    auto untouched = makeHighway(host, {{10.0, 38}}, 50.0);
    EXPECT_EQ(untouched->checkIfNoteMissed(10.226).size(), 1u);
}

TEST(Passes, OnlyNotesDueSinceThePassBeganAreMissedAndTheHostsReportOfAWrapKeepsThePass)
{
    RecordingSongHost host;
    // A loop over [4, 8); the hi-hat's late window runs past the loop's end; 8 s lies outside.
    auto highway = makeHighway(host, {{4.0, 36}, {4.5, 38}, {5.0, 36}, {7.9, 42}, {8.0, 36}});
    const auto ids = [](const std::vector<Midi>& notes) {
        std::vector<int> result;
        for (const Midi& m : notes)
            result.push_back(m.id);
        return result;
    };
    EXPECT_EQ(ids(highway->checkIfNoteMissed(5.5)), (std::vector<int>{0, 1, 2})) << "before any pass every note counts";
    highway->resetNotes();
    EXPECT_TRUE(highway->checkIfNoteMissed(5.5).empty()) << "play pressed: nothing until the pass's start is known";
    // The start is inclusive: note 1 at exactly 4.5 s counts, note 0 at 4.0 s does not.
    highway->setPassStart(4.5);
    EXPECT_EQ(ids(highway->checkIfNoteMissed(5.5)), (std::vector<int>{1, 2})) << "resumed at 4.5 s";

    // beginLoopPass absorbs the next resetNotes for the same position. Otherwise the kick taken at
    // 4.01 s would be free again and reported as missed. Only one reset is absorbed: the second
    // starts a real new pass, which puts note 0 back in the list.
    highway->beginLoopPass(4.0);  // the highway wrapped at the loop's end
    highway->checkIfNoteHit(stroke(36), 4.01, nullptr);
    highway->resetNotes(4.0);  // the host's report of the same jump
    EXPECT_EQ(ids(highway->checkIfNoteMissed(5.5)), (std::vector<int>{1, 2})) << "the first note stays taken";
    highway->resetNotes(4.0);  // the next jump the host reports on its own
    EXPECT_EQ(ids(highway->checkIfNoteMissed(5.5)), (std::vector<int>{0, 1, 2}));

    // checkIfNoteMissed would report note 3 at 7.9 s only after about 8.275 s, past the loop's
    // end, so notesLeftInPass collects it. Note 4 is left out because the end at 8.0 s is
    // exclusive, and note 2 because it is a full three seconds old.
    EXPECT_EQ(ids(highway->notesLeftInPass(8.0)), (std::vector<int>{3})) << "due in the pass's last three seconds";
    EXPECT_TRUE(highway->canTakeInPass(stroke(42), 7.95, 8.0));
    EXPECT_FALSE(highway->canTakeInPass(stroke(36), 7.99, 8.0)) << "the kick at 8 s never sounds in the loop";
    EXPECT_TRUE(highway->hasNoteNear(stroke(36), 3.99, 4.0, 8.0)) << "early for the loop's first kick";
    EXPECT_FALSE(highway->hasNoteNear(stroke(38), 3.99, 4.0, 8.0));
    // The last argument is the end of the pass and bars the kick at 8 s. The second stroke has no
    // such end and takes it; its time differs so that it is not dropped as a repeat.
    highway->checkIfNoteHit(stroke(36), 7.99, nullptr, 8.0);
    EXPECT_EQ(highway->noteHits().back().accuracy, TimingAccuracy::misplayed);
    highway->checkIfNoteHit(stroke(36), 7.995, nullptr);
    EXPECT_EQ(highway->noteHits().back().midi->id, 4) << "without a loop it does";
}

TEST_F(J1, AWholeRunGivesTheWorkedOutGradeAndSummary)
{
    highway->checkIfNoteHit(stroke(36, 96), 1.020, nullptr);  // perfect, 1
    highway->checkIfNoteHit(stroke(38, 90), 1.000, nullptr);  // perfect, 0.8667
    highway->checkIfNoteHit(stroke(42, 120), 1.300, nullptr);  // late, 1
    // The last kick's late window closed at 1.5625 + 0.09375 = 1.65625 s.
    highway->checkIfNoteHit(stroke(36, 96), 1.700, nullptr);  // misplayed
    // r = 2 / 5, c = (1 + 0.86667 + 1) / 3
    const double c = (2.0 + (1.0 - 40.0 / 300.0)) / 3.0;
    // r counts perfect notes over the five playable ones, so neither the late hi-hat nor the
    // marker adds to it. c averages the strokes that took a note, the late one included, and
    // leaves out the misplayed one.
    EXPECT_NEAR(highway->getGrade(), std::pow(std::pow(0.4, 3) * c, 0.25), 1e-12);
    EXPECT_NEAR(highway->getGrade(), 0.49729, 1e-5);

    highway->calculateSummary();
    ASSERT_TRUE(highway->summary().has_value());
    const NoteHighwaySummary& summary = *highway->summary();
    EXPECT_EQ(summary.tensionRods(), 2);
    EXPECT_FALSE(summary.passed());
    EXPECT_DOUBLE_EQ(summary.timingAccuracy.perfectRatio, 0.4);
    EXPECT_EQ(summary.timingAccuracy.totalNotes, 5);
    // The late stroke does not lengthen the streak of two. Missed stays 0 although notes 3 and 4
    // were not played, because a miss is recorded through addMissedNote, which this run does not
    // call.
    const std::vector<std::pair<SummaryTimingAccuracyType, int>> items = {
        {SummaryTimingAccuracyType::streak, 2}, {SummaryTimingAccuracyType::perfect, 2},
        {SummaryTimingAccuracyType::early, 0},  {SummaryTimingAccuracyType::late, 1},
        {SummaryTimingAccuracyType::missed, 0}, {SummaryTimingAccuracyType::misplayed, 1},
    };
    ASSERT_EQ(summary.timingAccuracy.items.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(summary.timingAccuracy.items[i].type, items[i].first) << i;
        EXPECT_EQ(summary.timingAccuracy.items[i].count, items[i].second) << i;
    }
    // Feet have only the matched kick, as the misplayed one carries no consistency. Hands average
    // the snare's 0.86667 and the hi-hat's 1.
    EXPECT_DOUBLE_EQ(summary.dynamicConsistency.feet.value, 1.0);
    EXPECT_NEAR(summary.dynamicConsistency.hands.value, (1.0 + 1.0 - 40.0 / 300.0) / 2.0, 1e-12);
    EXPECT_NEAR(summary.dynamicConsistency.overall, c, 1e-12);
    ASSERT_EQ(summary.sectionScores.size(), 1u);
    EXPECT_FALSE(summary.sectionScores[0].passed) << "the verse holds 5 notes, 2 of them perfect";
    EXPECT_EQ(summary.songDescription(), "Rock Basics Ch.3 - Moderate");
}

TEST(Grade, ScoringGradeAndDynamicConsistencyTables)
{
    // The grade is the fourth root of r^3 * c, so timing weighs more than dynamics: 0.5 and 0.8
    // give (0.125 * 0.8)^(1/4) = 0.56234, and lowering c to 0.6 costs less than lowering r to 0.8.
    const std::vector<std::tuple<double, double, double>> grades = {
        {0.5, 0.8, 0.56234}, {0.9, 0.95, 0.91225}, {1, 1, 1}, {1, 0.6, 0.88011}, {0.8, 1, 0.84590},
    };
    for (const auto& [r, c, expected] : grades)
        EXPECT_NEAR(NoteHighwayModel::scoringGrade(r, c), expected, 5e-6) << r << " " << c;

    // Each unit outside the expected band costs 4 / 300, down to 0 at the lowest. Soft reaches up
    // to 80, normal spans 80 to 110 and hard starts at 110, so 127 against soft is 47 away: 1 - 47
    // * 4 / 300 = 0.37333. For 200 the formula alone would give -0.6.
    const std::vector<std::tuple<double, MidiVelocity, double>> consistencies = {
        {80, MidiVelocity::NORMAL, 1.0},      {70, MidiVelocity::NORMAL, 0.86667}, {5, MidiVelocity::NORMAL, 0.0},
        {127, MidiVelocity::NORMAL, 0.77333}, {50, MidiVelocity::NORMAL, 0.6},     {127, MidiVelocity::SOFT, 0.37333},
        {127, MidiVelocity::HARD, 1.0},       {64, MidiVelocity::HARD, 0.38667},   {89.6, MidiVelocity::NORMAL, 1.0},
        {110, MidiVelocity::NORMAL, 1.0},     {200, MidiVelocity::SOFT, 0.0},
    };
    for (const auto& [velocity, expected, value] : consistencies)
        EXPECT_NEAR(*getDynamicConsistency(velocity, expected), value, 5e-6) << velocity;
    EXPECT_FALSE(getDynamicConsistency(90, std::nullopt).has_value());

    const std::vector<std::pair<int, MidiVelocity>> classes = {{0, MidiVelocity::SOFT},
                                                               {79, MidiVelocity::SOFT},
                                                               {80, MidiVelocity::NORMAL},
                                                               {110, MidiVelocity::NORMAL},
                                                               {111, MidiVelocity::HARD}};
    for (const auto& [velocity, expected] : classes)
        EXPECT_EQ(midiVelocityOf(velocity), expected) << velocity;
}

// Ten notes are hit, which leaves those at 6.0 and 6.5 s. The misplayed stroke at 5.75 s is 0.25 s
// from either neighbour, outside both windows. With songEnd nothing closes the run, so the summary
// has to count a streak that is still open, and currentStreak stays at 10.
TEST(Streak, TheLongestStreakCountsARunWhateverEndsIt)
{
    RecordingSongHost host;
    std::vector<SongEvent> notes;
    for (int i = 0; i < 12; ++i)
        notes.push_back({1.0 + i * 0.5, 38});
    enum class End { misplayed, missed, songEnd };
    for (End end : {End::misplayed, End::missed, End::songEnd}) {
        auto highway = makeHighway(host, notes);
        for (int i = 0; i < 10; ++i) {
            highway->checkIfNoteHit(stroke(38), 1.0 + i * 0.5, nullptr);
            EXPECT_EQ(highway->noteHits().back().streak, i) << "the streak before the hit";
        }
        EXPECT_EQ(highway->currentStreak(), 10);
        if (end == End::misplayed)
            highway->checkIfNoteHit(stroke(38), 5.75, nullptr);
        else if (end == End::missed)
            highway->addMissedNote(highway->midis()[10], nullptr, 6.5);
        highway->calculateSummary();
        EXPECT_EQ(highway->longestStreak(), 10) << int(end);
        EXPECT_EQ(highway->summary()->timingAccuracy.items[0].count, 10) << int(end);
        EXPECT_EQ(highway->currentStreak(), end == End::songEnd ? 10 : 0);
    }
}

TEST(Summary, PassingAndRodsFollowTheGradeAndLevel)
{
    struct Case {
        double grade;
        ChapterLevel level;
        bool passed;
        int rods;
    };
    // Rods are five times the grade, cut to a whole number and capped at 4: 0.79 gives 3.95 and so
    // 3, 1.0 gives 5 and so 4. The passing mark depends on the level: 0.8 passes at moderate but
    // fails at challenging.
    const std::vector<Case> cases = {
        {0.6, ChapterLevel::moderate, false, 3},    {0.8, ChapterLevel::moderate, true, 4},
        {0.79, ChapterLevel::moderate, true, 3},    {1.0, ChapterLevel::moderate, true, 4},
        {0.8, ChapterLevel::challenging, false, 4}, {0.85, ChapterLevel::challenging, true, 4},
        {0.7, ChapterLevel::basic, true, 3},        {0.0, ChapterLevel::basic, false, 0},
        {0.2, ChapterLevel::basic, false, 1},
    };
    for (const auto& c : cases) {
        NoteHighwaySummary summary;
        summary.grade = c.grade;
        summary.difficulty = difficultyAt(c.level);
        EXPECT_EQ(summary.passed(), c.passed) << c.grade;
        EXPECT_EQ(summary.tensionRods(), c.rods) << c.grade;
    }
    // The percentage is cut, not rounded up, so 0.999 stays at 99%. Bare truncation would lose a
    // percent elsewhere: in double, 0.57 * 100 is just under 57 and 0.29 * 100 just under 29.
    const std::vector<std::pair<double, std::string>> percentages = {{0.57, "57%"}, {0.29, "29%"}, {0.999, "99%"},
                                                                     {1.0, "100%"}, {0.0, "0%"},   {0.6, "60%"}};
    for (const auto& [value, text] : percentages)
        EXPECT_EQ(scorePercentageText(value), text) << value;
}

TEST(Summary, ReplayingNotesNeverLiftsGradeOrPerfectRatioAboveOne)
{
    RecordingSongHost host;
    auto highway = makeHighway(host, {{1.0, 36}, {1.5, 38}});
    // Each pass frees both notes and takes them again, 1 ms later each time so that no stroke
    // repeats an earlier time. Six perfect hits on two notes would give a plain quotient of 3, but
    // ratio and grade must stay at 1.
    for (int pass = 0; pass < 3; ++pass) {
        highway->resetNotes();
        highway->checkIfNoteHit(stroke(36), 1.0 + pass * 0.001, nullptr);
        highway->checkIfNoteHit(stroke(38), 1.5 + pass * 0.001, nullptr);
    }
    EXPECT_DOUBLE_EQ(highway->getGrade(), 1.0);
    highway->calculateSummary();
    EXPECT_DOUBLE_EQ(highway->summary()->timingAccuracy.perfectRatio, 1.0);
    EXPECT_EQ(highway->summary()->timingAccuracy.items[1].count, 6) << "the counters count every pass";
    EXPECT_EQ(highway->summary()->tensionRods(), 4);
}

TEST(Summary, SectionsHoldTheNoteOnTheirFirstBeatAndEndBeforeTheNextSection)
{
    RecordingSongHost host;
    // Intro [0, 2) with notes at 0 and 1, Verse [2, 4) with notes at 2 and 3; a loop marker and a
    // section without notes.
    auto highway = makeHighway(host,
                               {{0.0, 36},
                                {1.0, 38},
                                {2.0, 36},
                                {3.0, 38},
                                {0.0, 1, 100, 2.0},
                                {2.0, 4, 100, 2.0},
                                {4.0, 25, 100, 1.0},
                                {2.0, 5, 100, 2.0}});
    highway->checkIfNoteHit(stroke(36), 0.0, nullptr);
    highway->checkIfNoteHit(stroke(38), 1.0, nullptr);
    highway->checkIfNoteHit(stroke(36), 2.0, nullptr);
    highway->calculateSummary();
    // Scores follow the order in which the markers arrived, not their start: the third begins at 4
    // s, the fourth at 2 s. The fourth spans the same two notes as the second, so it fails with
    // the same 0.5946.
    const auto& scores = highway->summary()->sectionScores;
    ASSERT_EQ(scores.size(), 4u);
    EXPECT_TRUE(scores[0].passed) << "both intro notes, the one on its first beat included";
    EXPECT_FALSE(scores[1].passed) << "one of two verse notes: (0.5^3)^(1/4) < 0.6";
    EXPECT_TRUE(scores[2].passed) << "no notes";
    EXPECT_TRUE(scores[2].isTransition);
    EXPECT_FALSE(scores[3].passed);
    EXPECT_FALSE(scores[3].isTransition);
}

TEST(Summary, PlayingNothingGivesZeroesAndEveryNoteMissed)
{
    RecordingSongHost host;
    auto highway = makeHighway(host, {{1.0, 36}, {2.0, 44}, {3.0, 38}});
    // At 3.9 s all three notes qualify: the first is 2.9 s old, still within three seconds, and
    // the last is 0.9 s old, past its wait. The check hands them back, and addMissedNote records
    // them.
    for (const Midi& note : highway->checkIfNoteMissed(3.9))
        highway->addMissedNote(note, nullptr, 3.9);
    highway->calculateSummary();
    const auto& summary = *highway->summary();
    EXPECT_EQ(summary.grade, 0.0);
    EXPECT_EQ(summary.timingAccuracy.perfectRatio, 0.0);
    EXPECT_EQ(summary.timingAccuracy.items[4].count, 3);
    // No stroke took a note, so these averages have no values to divide by and must come out as 0,
    // not NaN.
    EXPECT_EQ(summary.dynamicConsistency.overall, 0.0);
    EXPECT_EQ(summary.dynamicConsistency.hands.value, 0.0);
    EXPECT_EQ(summary.dynamicConsistency.feet.value, 0.0);
}

TEST(Reset, ANewRunClearsHitsSummaryAndLoopButKeepsTheSong)
{
    RecordingSongHost host;
    auto highway = makeHighway(host, {{1.0, 36}, {0.0, 1, 100, 4.0}});
    highway->sentAllMidi();
    highway->changeMidiSection(highway->getMidiSections().front());
    highway->checkIfNoteHit(stroke(36), 1.0, nullptr);
    highway->calculateSummary();
    // Drops the host call made while choosing the section, so that the list checked below holds
    // only what reset sends.
    host.calls.clear();
    int notifications = 0;
    auto counting = highway->addListener([&] { ++notifications; });

    highway->reset();
    EXPECT_TRUE(highway->noteHits().empty());
    EXPECT_TRUE(highway->activeNoteHits().empty());
    EXPECT_FALSE(highway->summary().has_value());
    EXPECT_FALSE(highway->selectedSection().has_value());
    EXPECT_FALSE(highway->allMidiSent());
    EXPECT_EQ(highway->longestStreak(), 1);
    EXPECT_EQ(highway->midis().size(), 2u);
    EXPECT_EQ(host.calls, std::vector<std::string>{"setSongSection 0 0"});
    EXPECT_EQ(notifications, 1);
    // This has the time and lane of the hit before the reset, so it would be dropped as a repeat
    // if the old hit were still on record.
    highway->checkIfNoteHit(stroke(36), 1.0, nullptr);
    EXPECT_EQ(highway->noteHits().back().accuracy, TimingAccuracy::perfect) << "the note is free again";
}

// Notes 42 and 46 share a lane, 38 has another. The scheduler is not advanced, so no flash can run
// out its 500 ms: the first one stops only because of the new stroke in its lane.
TEST(HitFlash, ANewStrokeStopsTheRunningFlashOfItsLane)
{
    runtime::ManualScheduler scheduler;
    RecordingSongHost host;
    auto highway = makeHighway(host, {{1.0, 42}, {1.1, 46}, {1.2, 38}});
    auto first = std::make_shared<runtime::AnimationController>(scheduler, runtime::Milliseconds(500));
    first->forward();
    highway->checkIfNoteHit(stroke(42), 1.0, first);
    auto snare = std::make_shared<runtime::AnimationController>(scheduler, runtime::Milliseconds(500));
    snare->forward();
    highway->checkIfNoteHit(stroke(38), 1.2, snare);
    EXPECT_TRUE(first->isAnimating()) << "another lane";
    highway->checkIfNoteHit(stroke(46), 1.1,
                            std::make_shared<runtime::AnimationController>(scheduler, runtime::Milliseconds(500)));
    EXPECT_FALSE(first->isAnimating()) << "the hi-hat lane's flash gives way";
    EXPECT_TRUE(snare->isAnimating());
}

}  // namespace
