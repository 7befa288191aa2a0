#pragma once
// One judged note of a run: a stroke matched perfect, early or late, a stroke that matched nothing
// (misplayed), or a song note nobody played (missed). Each carries the lane flash the highway
// started for it; the hit shares ownership of that animation, so the painter may read it as long
// as it holds the hit.

#include "models/highway/midi.h"
#include "models/highway/timing_accuracy.h"
#include "runtime/AnimationController.h"

#include <memory>
#include <optional>

namespace kelvanto {

using HitAnimation = std::shared_ptr<runtime::AnimationController>;

struct NoteHit {
    HitAnimation controller;  // may be empty (no flash)
    TimingAccuracy accuracy = TimingAccuracy::misplayed;
    std::optional<double> consistency;  // none for misplayed and missed
    uint32_t color = 0;  // of the played note; of the song note when missed
    int lane = 0;
    double hitTime = 0.0;  // highway time of the judgement
    std::optional<int> velocity;  // played velocity, truncated; none when missed
    std::optional<Midi> midi;  // the matched song note; none when misplayed
    int playedNote = 0;  // the song note's number when missed
    std::optional<double> noteTime;  // the stroke's time; none when missed
    std::optional<int> streak;  // currentStreak before this hit; none when missed

    // The flash's progress 0 to 1 (0 without an animation).
    double animation() const { return controller ? controller->value() : 0.0; }
    // The matched note's number, or the played one, is a kick or hi-hat pedal.
    bool isFootNote() const { return kelvanto::isFootNote(midi ? midi->note : playedNote); }
    // Red for missed and misplayed.
    uint32_t noteColor() const;
    // How far the lane flash runs, as a share of the highway.
    double animationLength() const;

    // Same judgement of the same stroke, with the same flash: what the painter compares to tell
    // whether a hit list changed since the last frame.
    bool operator==(const NoteHit& other) const;
};

}  // namespace kelvanto
