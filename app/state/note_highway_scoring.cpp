// NoteHighwayModel: judging strokes, declaring missed notes, streaks, the grade and the summary.
#include "state/note_highway_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kelvanto {
namespace {

// A note can still be taken during its late window (3w); it is declared missed only after that,
// and only during the three seconds after its start.
constexpr double missHorizonSeconds = 3.0;
// A note at the very point where a pass began is due in it, also when the reported position that
// began the pass lies a rounding error past the note.
constexpr double passStartToleranceSeconds = 0.001;

double mean(const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

bool inHalfOpen(double value, double from, double to)
{
    return from <= value && value < to;
}

}  // namespace

// A negative id, or one beyond the end of takenInPass_, reads as not taken, so the flags are never
// indexed out of range.
bool NoteHighwayModel::isTakenInPass(const Midi& midi) const
{
    return midi.id >= 0 && static_cast<size_t>(midi.id) < takenInPass_.size() && takenInPass_[static_cast<size_t>(midi.id)];
}

// Tells whether a stroke at t could still claim a free note of the same pitch starting before
// notesBefore. Both ends of the window are excluded: with w = 0.05 a note at 10.0 accepts strokes
// after 9.85 and before 10.15.
bool NoteHighwayModel::canTakeInPass(const Note& note, double t, double notesBefore) const
{
    const double w = hitWindow();
    return std::any_of(midis_.begin(), midis_.end(), [&](const Midi& m) {
        return m.isDrum() && m.note == note.midiNote && m.start < notesBefore && !isTakenInPass(m) && m.start - 3 * w < t &&
            t < m.start + 3 * w;
    });
}

// Unlike canTakeInPass, this ignores the taken flags, so a note that was already played still
// counts. The start range includes `from` and excludes `before`.
bool NoteHighwayModel::hasNoteNear(const Note& note, double t, double from, double before) const
{
    const double w = hitWindow();
    return std::any_of(midis_.begin(), midis_.end(), [&](const Midi& m) {
        return m.isDrum() && m.note == note.midiNote && from <= m.start && m.start < before && m.start - 3 * w < t &&
            t < m.start + 3 * w;
    });
}

// Judges one stroke: it finds the note the stroke belongs to, builds the hit and hands it to
// appendHit, which marks the note as taken. A stroke with no matching note is still recorded, as
// misplayed.
void NoteHighwayModel::checkIfNoteHit(const Note& note, double t, HitAnimation animation, double notesBefore)
{
    const int lane = laneOfNote(note.midiNote);
    // A second stroke with exactly the same time and lane is dropped before anything changes, so
    // it costs neither a note nor the streak.
    for (const NoteHit& hit : activeNoteHits_)
        if (hit.hitTime == t && hit.lane == lane)
            return;
    // The new hit's flash takes the lane over.
    for (const NoteHit& hit : activeNoteHits_) {
        if (hit.lane == lane && hit.controller && hit.controller->isAnimating()) {
            hit.controller->stop();
            break;
        }
    }

    const double w = hitWindow();
    const Midi* perfect = nullptr;
    const Midi* early = nullptr;
    const Midi* late = nullptr;
    for (const Midi& m : midis_) {
        if (!m.isDrum() || m.note != note.midiNote || isTakenInPass(m) || !(m.start < notesBefore))
            continue;
        // With w = 0.05 and a note at 10.0, a stroke at 9.96 is perfect, at 9.90 early and at
        // 10.10 late.
        if (perfect == nullptr && m.start - w < t && t < m.start + w) {
            perfect = &m;
            break;  // the first perfect candidate wins over every early or late one
        }
        // The first early and the first late note in list order are kept, but the scan goes on
        // because a later note may still be a perfect match.
        if (early == nullptr && m.start - 3 * w < t && t < m.start - w)
            early = &m;
        if (late == nullptr && m.start + w < t && t < m.start + 3 * w)
            late = &m;
    }
    // Early is preferred to late. With w = 0.05 and free notes at 10.0 and 10.2, a stroke at 10.1
    // lies in the late window of the first and the early window of the second; it takes the second
    // and leaves the first free.
    TimingAccuracy accuracy = TimingAccuracy::misplayed;
    const Midi* match = nullptr;
    if (perfect != nullptr) {
        accuracy = TimingAccuracy::perfect;
        match = perfect;
    } else if (early != nullptr) {
        accuracy = TimingAccuracy::early;
        match = early;
    } else if (late != nullptr) {
        accuracy = TimingAccuracy::late;
        match = late;
    }

    NoteHit hit;
    hit.controller = std::move(animation);
    hit.accuracy = accuracy;
    // A misplayed stroke has no note to compare its velocity with, so it gets no consistency and
    // stays out of the averages.
    hit.consistency = match != nullptr ? getDynamicConsistency(note.velocity, midiVelocityOf(match->velocity)) : std::nullopt;
    hit.color = note.color();
    hit.lane = lane;
    hit.hitTime = t;
    // Truncation drops the fraction: 89.6 is stored as 89.
    hit.velocity = static_cast<int>(std::trunc(note.velocity));
    if (match != nullptr)
        hit.midi = *match;
    hit.playedNote = note.midiNote;
    hit.noteTime = note.time;
    // Read before appendHit updates the run, so the stored streak does not include this stroke.
    hit.streak = currentStreak();
    appendHit(std::move(hit));
}

// Only finds the missed notes. Until each one goes through addMissedNote, which marks it as taken,
// a later call can return it again.
std::vector<Midi> NoteHighwayModel::checkIfNoteMissed(double t) const
{
    // The bound is never shorter than three hit windows, so a note that a stroke could still take
    // as late is not declared missed.
    const double lateBound = std::max(3.0 * (currentBpm_ / 60.0 / 16.0), 3.0 * hitWindow());
    std::vector<Midi> missed;
    // While passStart_ is infinite, as after resetNotes(), no note satisfies the first bound and
    // nothing is missed.
    for (const Midi& m : midis_)
        if (m.isDrum() && passStart_ - passStartToleranceSeconds <= m.start && m.start + lateBound < t &&
            t < m.start + missHorizonSeconds && !isTakenInPass(m))
            missed.push_back(m);
    return missed;
}

// Collects the untaken notes just before the loop end without waiting for their late window to
// pass. With loopEnd = 20, a note at 17.5 qualifies, while notes at 16.9 and 20.0 do not.
std::vector<Midi> NoteHighwayModel::notesLeftInPass(double loopEnd) const
{
    std::vector<Midi> left;
    for (const Midi& m : midis_)
        if (m.isDrum() && passStart_ - passStartToleranceSeconds <= m.start && loopEnd - missHorizonSeconds < m.start &&
            m.start < loopEnd && !isTakenInPass(m))
            left.push_back(m);
    return left;
}

// Records the miss as a hit without consistency: it breaks the streak but does not enter the
// consistency averages.
void NoteHighwayModel::addMissedNote(const Midi& midi, HitAnimation animation, double t)
{
    NoteHit hit;
    hit.controller = std::move(animation);
    hit.accuracy = TimingAccuracy::missed;
    hit.color = midi.noteHighwayColor();
    hit.lane = laneOfNote(midi.note);
    hit.hitTime = t;
    hit.midi = midi;
    hit.playedNote = midi.note;
    appendHit(std::move(hit));
}

// Both judged strokes and missed notes come through here, which keeps the taken flags, the streak
// and the two hit lists in step.
void NoteHighwayModel::appendHit(NoteHit hit)
{
    if (hit.midi.has_value() && hit.midi->id >= 0 && static_cast<size_t>(hit.midi->id) < takenInPass_.size())
        takenInPass_[static_cast<size_t>(hit.midi->id)] = true;
    // Any accuracy other than perfect, including early and late, sets the run back to zero.
    trailingPerfect_ = hit.accuracy == TimingAccuracy::perfect ? trailingPerfect_ + 1 : 0;
    // Counted after the append too, so a run that ends the song or ends in a miss is counted whole.
    longestStreak_ = std::max(longestStreak_, trailingPerfect_);
    // The copy must come before the move on the next line, which gives up the contents of hit.
    activeNoteHits_.push_back(hit);
    noteHits_.push_back(std::move(hit));
    notifyListeners();
}

// The fourth root of ratio³ × consistency, a geometric mean in which the ratio weighs three times
// as much. A ratio of 0.8 and a consistency of 0.9 give 0.4608^0.25, about 0.82; if either is
// zero, the grade is zero.
double NoteHighwayModel::scoringGrade(double perfectRatio, double consistency)
{
    return std::pow(std::pow(perfectRatio, 3.0) * consistency, 0.25);
}

// noteHits_ spans several passes, so a note hit perfectly in more than one of them is counted once
// here. This keeps repeats from raising the ratio.
int NoteHighwayModel::distinctPerfectNotes(double from, double to) const
{
    std::vector<bool> counted(midis_.size(), false);
    int count = 0;
    for (const NoteHit& hit : noteHits_) {
        if (hit.accuracy != TimingAccuracy::perfect || !hit.midi.has_value() || !inHalfOpen(hit.hitTime, from, to))
            continue;
        // A negative id becomes a huge unsigned value and fails the size check below.
        const auto id = static_cast<size_t>(hit.midi->id);
        if (id < counted.size() && !counted[id]) {
            counted[id] = true;
            ++count;
        }
    }
    return count;
}

// The ratio counts distinct notes, while the consistency average takes in every matched stroke,
// repeats included.
double NoteHighwayModel::getGrade() const
{
    std::vector<double> consistencies;
    for (const NoteHit& hit : noteHits_)
        if (hit.consistency.has_value())
            consistencies.push_back(*hit.consistency);
    if (consistencies.empty() || drumNoteCount_ == 0)
        return 0.0;
    constexpr double everything = std::numeric_limits<double>::infinity();
    const double ratio = static_cast<double>(distinctPerfectNotes(-everything, everything)) / drumNoteCount_;
    return std::clamp(scoringGrade(ratio, mean(consistencies)), 0.0, 1.0);
}

// Notes are chosen by their start and strokes by their hit time. A stroke played slightly ahead of
// a section's first note therefore falls outside that section.
SummarySectionScore NoteHighwayModel::sectionScore(const Midi& marker) const
{
    SummarySectionScore score;
    score.markerId = marker.id;
    score.isTransition = marker.isTransition();
    const double from = marker.start;
    const double to = marker.start + marker.duration;
    const auto notes =
        std::count_if(midis_.begin(), midis_.end(), [&](const Midi& m) { return m.isDrum() && inHalfOpen(m.start, from, to); });
    // A section without drum notes passes, which also avoids dividing by zero below.
    if (notes == 0) {
        score.passed = true;
        return score;
    }
    std::vector<double> consistencies;
    for (const NoteHit& hit : noteHits_)
        if (inHalfOpen(hit.hitTime, from, to) && hit.consistency.has_value())
            consistencies.push_back(*hit.consistency);
    if (consistencies.empty())
        return score;
    const double ratio = static_cast<double>(distinctPerfectNotes(from, to)) / static_cast<double>(notes);
    // With full consistency, half of the notes perfect gives about 0.59 and fails, while a ratio
    // of 0.6 gives about 0.68 and passes.
    score.passed = scoringGrade(ratio, mean(consistencies)) >= 0.6;
    return score;
}

void NoteHighwayModel::calculateSummary()
{
    NoteHighwaySummary summary;
    summary.grade = getGrade();

    auto countOf = [this](TimingAccuracy accuracy) {
        return static_cast<int>(
            std::count_if(noteHits_.begin(), noteHits_.end(), [&](const NoteHit& h) { return h.accuracy == accuracy; }));
    };
    constexpr double everything = std::numeric_limits<double>::infinity();
    const int perfectHits = countOf(TimingAccuracy::perfect);
    summary.timingAccuracy.totalNotes = drumNoteCount_;
    // A note played perfectly in two passes adds two to the perfect item but only one to this
    // ratio.
    summary.timingAccuracy.perfectRatio = perfectHits == 0 || drumNoteCount_ == 0
        ? 0.0
        : static_cast<double>(distinctPerfectNotes(-everything, everything)) / drumNoteCount_;
    summary.timingAccuracy.items = {
        {SummaryTimingAccuracyType::streak, longestStreak_},
        {SummaryTimingAccuracyType::perfect, perfectHits},
        {SummaryTimingAccuracyType::early, countOf(TimingAccuracy::early)},
        {SummaryTimingAccuracyType::late, countOf(TimingAccuracy::late)},
        {SummaryTimingAccuracyType::missed, countOf(TimingAccuracy::missed)},
        {SummaryTimingAccuracyType::misplayed, countOf(TimingAccuracy::misplayed)},
    };

    std::vector<double> feet, hands, all;
    for (const NoteHit& hit : noteHits_) {
        if (!hit.consistency.has_value())
            continue;
        (hit.isFootNote() ? feet : hands).push_back(*hit.consistency);
        all.push_back(*hit.consistency);
    }
    summary.dynamicConsistency.hands.value = mean(hands);
    summary.dynamicConsistency.feet.value = mean(feet);
    summary.dynamicConsistency.overall = mean(all);

    for (const Midi& m : midis_)
        if (m.isMarker())
            summary.sectionScores.push_back(sectionScore(m));

    summary.course = course_;
    summary.chapter = chapter_;
    summary.difficulty = difficulty_;
    summary.midiSections = getMidiSections();
    summary.transitions = getTransitions();
    // The summary is built locally and stored whole before listeners are told, so they do not see
    // a half-filled one.
    summary_ = std::move(summary);
    notifyListeners();
}

// Frees the notes for another pass but keeps noteHits_, so earlier strokes still count in the
// grade. The infinite start holds back missed notes until a pass start is set.
void NoteHighwayModel::resetNotes()
{
    activeNoteHits_.clear();
    std::fill(takenInPass_.begin(), takenInPass_.end(), false);
    passStart_ = std::numeric_limits<double>::infinity();
    passBegunByWrap_ = false;
}

void NoteHighwayModel::resetNotes(double passStart)
{
    // The wrap already reset the notes, so a following call with the same start must not free
    // notes taken since. The exchange clears the flag even when the starts differ, so only the
    // first call after a wrap can be skipped.
    if (std::exchange(passBegunByWrap_, false) && passStart == passStart_)
        return;
    resetNotes();
    passStart_ = passStart;
}

void NoteHighwayModel::beginLoopPass(double loopStart)
{
    // Must come first, because it sets passStart_ to infinity and clears the wrap flag.
    resetNotes();
    passStart_ = loopStart;
    passBegunByWrap_ = true;
}

void NoteHighwayModel::reset()
{
    summary_.reset();
    selectedSection_.reset();
    // Unlike resetNotes, this drops the recorded hits from which the grade and summary are
    // computed.
    noteHits_ = {};
    activeNoteHits_ = {};
    std::fill(takenInPass_.begin(), takenInPass_.end(), false);
    passStart_ = std::numeric_limits<double>::infinity();
    passBegunByWrap_ = false;
    trailingPerfect_ = 0;
    host_.setSongSection(0.0, 0.0);
    allMidiSent_ = false;
    notifyListeners();
}

}  // namespace kelvanto
