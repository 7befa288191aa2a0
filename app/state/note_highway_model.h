#pragma once
// NoteHighwayModel: one played song. It holds the song as the host streams it (drum notes,
// section markers, time signatures, tempo), judges every stroke and every note that went by
// unplayed, keeps the score of the run, and answers the section, tempo and bar questions of the
// transport and the highway.
//
// Judging: a stroke at highway time t is perfect for a song note of the same MIDI number starting
// at s when s - w < t < s + w, early when s - 3w < t < s - w, late when s + w < t < s + 3w (all
// bounds strict), with w = 60 / currentBpm / 16 seconds. A note nobody took is missed once its
// late window has closed, during the three seconds after its start, and only when it fell due in
// the stretch played since the pass began (where play resumed, or the loop's start): notes that
// scrolled by before that were played in an earlier pass or not meant to be played.

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"
#include "models/highway/midi.h"
#include "models/highway/note.h"
#include "models/highway/note_highway_summary.h"
#include "models/highway/note_hit.h"
#include "runtime/Observable.h"
#include "services/host_message_targets.h"
#include "state/song_host.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

class AssetBundle;
class DurationModel;

class NoteHighwayModel final : public runtime::Observable, public NoteHighwayModelMessages {
public:
    NoteHighwayModel(NoteHighwayMode mode, Course course, Chapter chapter, Difficulty difficulty, SongHost& host);

    NoteHighwayMode mode() const { return mode_; }
    const Course& course() const { return course_; }
    const Chapter& chapter() const { return chapter_; }
    const Difficulty& difficulty() const { return difficulty_; }

    // ---- song data, as the host streams it ----------------------------------------------
    const std::vector<Midi>& midis() const { return midis_; }
    const std::vector<TimeSignature>& timeSignatures() const { return timeSignatures_; }
    double songBpm() const { return songBpm_; }
    double currentBpm() const { return currentBpm_; }
    bool allMidiSent() const { return allMidiSent_; }
    int drumNoteCount() const { return drumNoteCount_; }

    void startSendingMidi() override;
    // [id int, start double, duration double, note int, velocity int]. The event is numbered by
    // its arrival (ids from the host repeat across the file's tracks). Throws std::invalid_argument,
    // changing nothing, when an element has the wrong type.
    void addMidiData(const PortPayload& payload) override;
    void startSendingTimeSignatures() override;
    // [time double, numerator int, denominator int]; the denominator is checked, then dropped.
    void addTimeSignature(const PortPayload& payload) override;
    // "timeSignaturesSent": every note and time signature is stored.
    void notifyObservers() override { notifyListeners(); }
    // Sets the file's tempo and the chosen tempo; one that is not finite or not positive counts
    // as 120.
    void sendBpmTempo(double bpm) override;
    void sentAllMidi() override;

    // ---- judging and scoring ---------------------------------------------------------------
    const std::vector<NoteHit>& noteHits() const { return noteHits_; }
    const std::vector<NoteHit>& activeNoteHits() const { return activeNoteHits_; }
    int longestStreak() const { return longestStreak_; }
    const std::optional<NoteHighwaySummary>& summary() const { return summary_; }

    // Judges one stroke at highway time t and appends the hit to both lists, or does nothing when
    // the current pass already holds a hit at exactly t in the same lane. While a loop plays, the
    // notes from its end on never sound and are left out (`notesBefore`, the loop's end).
    void checkIfNoteHit(const Note& note, double highwayTime, HitAnimation animation,
                        double notesBefore = std::numeric_limits<double>::infinity());
    // Whether the stroke at t would take a note of the current pass (starting before
    // `notesBefore`) rather than count as misplayed.
    bool canTakeInPass(const Note& note, double highwayTime, double notesBefore) const;
    // Whether a note of the stroke's number starting in [from, before) lies within the stroke's
    // timing windows at t, taken or not.
    bool hasNoteNear(const Note& note, double highwayTime, double from, double before) const;
    // The drum notes to declare missed at highway time t, in song order; changes nothing.
    std::vector<Midi> checkIfNoteMissed(double highwayTime) const;
    void addMissedNote(const Midi& midi, HitAnimation animation, double highwayTime);
    // Perfect hits at the end of noteHits.
    int currentStreak() const { return trailingPerfect_; }
    // 0 to 1; 0 until a stroke matched a note.
    double getGrade() const;
    static double scoringGrade(double perfectRatio, double consistency);
    void calculateSummary();
    // Lets the notes be played again in a new pass; the run's hits stay. Nothing is declared
    // missed until the pass's start is set (setPassStart): the player has not started playing.
    void resetNotes();
    // A loop jumped back to its start, as the host reports it: a new pass from `passStart`,
    // unless the highway's clock already began that pass when it wrapped at the loop's end.
    void resetNotes(double passStart) override;
    // The highway's clock wrapped at the loop's end: the notes of the ending pass that nobody
    // played and whose late window the end cut short (due in its last three seconds) are to be
    // declared missed; then a new pass begins at the loop's start.
    std::vector<Midi> notesLeftInPass(double loopEnd) const;
    void beginLoopPass(double loopStart);
    // Where the stretch being played began: notes due before it are never declared missed.
    void setPassStart(double passStart) { passStart_ = passStart; }
    double passStart() const { return passStart_; }
    // Starts a new run of the same song; ends any loop on the host.
    void reset();

    // ---- sections, tempo and bars ------------------------------------------------------------
    const std::optional<Midi>& selectedSection() const { return selectedSection_; }
    const std::vector<double>& barTimestamps() const { return barTimestamps_; }

    // The sections sorted by start (a new list each call).
    std::vector<Midi> getMidiSections() const;
    std::vector<Midi> getTransitions() const;
    std::string getSectionLabel() const;
    // Loops the section, or ends the loop when a section with the same start is selected.
    void changeMidiSection(const Midi& section);
    void changeBpmTempo(double bpm);
    void createBarTimestamps(const DurationModel& duration);
    // The start of the section under a slider position 0..1; 0 when there is none.
    double getTimestampForValue(double fraction) const;
    // The section strip's scroll offset for a song time and a view width.
    double getBigScrubberPosition(double time, double viewWidth) const;

    // ---- pictures ------------------------------------------------------------------------------
    // The count-in numbers "one" to "four" and the pedal hi-hat's foot, rasterised for the
    // display's pixel ratio (asset scale 1, 2 or 3). Does not notify.
    void setupImages(double devicePixelRatio, AssetBundle& bundle);
    void setupImages(double devicePixelRatio);
    const std::array<juce::Image, 4>& countdownImages() const { return countdownImages_; }
    const juce::Image& footImage() const { return footImage_; }

    // Half the perfect window, in song seconds, at the chosen tempo.
    double hitWindow() const { return 60.0 / currentBpm_ / 16.0; }

private:
    void appendHit(NoteHit hit);
    // The section's notes and hits lie in [start, start + duration).
    SummarySectionScore sectionScore(const Midi& marker) const;
    // Perfect hits counted once per song note, so replays never lift the ratio above 1.
    int distinctPerfectNotes(double from, double to) const;
    bool isTakenInPass(const Midi& midi) const;

    NoteHighwayMode mode_;
    Course course_;
    Chapter chapter_;
    Difficulty difficulty_;
    SongHost& host_;

    std::vector<Midi> midis_;
    std::vector<TimeSignature> timeSignatures_;
    double songBpm_ = 120.0;
    double currentBpm_ = 120.0;
    bool allMidiSent_ = false;
    int drumNoteCount_ = 0;

    std::vector<NoteHit> noteHits_;
    std::vector<NoteHit> activeNoteHits_;
    // Per song event (indexed by id): taken by a hit of the current pass.
    std::vector<bool> takenInPass_;
    // Song time where the current pass began; before any pass every note counts.
    double passStart_ = -std::numeric_limits<double>::infinity();
    // The highway's clock began the current pass at a loop's end; the host's report of the same
    // jump, which follows, does not begin it again.
    bool passBegunByWrap_ = false;
    int trailingPerfect_ = 0;
    int longestStreak_ = 0;
    std::optional<NoteHighwaySummary> summary_;

    std::optional<Midi> selectedSection_;
    std::vector<double> barTimestamps_;

    std::array<juce::Image, 4> countdownImages_;
    juce::Image footImage_;
};

}  // namespace kelvanto
