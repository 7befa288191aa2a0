#pragma once
// The song's drum notes as the highway draws them, sorted by start so that each frame finds the
// few notes in view by binary search instead of walking the whole song. Built again only when the
// song's notes or the looped section change.

#include "models/highway/midi.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvanto {

class HighwayNoteIndex {
public:
    struct ShownNote {
        double start = 0.0;
        int note = 0;
        int velocity = 0;
        int lane = 0;
        // A pedal hi-hat struck with a closed hi-hat is neither drawn nor joined to others.
        bool hidden = false;
    };

    // The drum notes to show: all of them, or with a looped section only those that start in
    // [section start, section start + duration).
    void rebuild(const std::vector<Midi>& midis, const std::optional<Midi>& section);
    // False when the notes or the section differ from those of the last rebuild. Without
    // `compareNotes` only the list's identity and length are compared, not every note.
    bool isBuiltFor(const std::vector<Midi>& midis, const std::optional<Midi>& section, bool compareNotes = true) const;

    // Shown notes by start (ties keep the song's order).
    const std::vector<ShownNote>& shown() const { return shown_; }
    // The shown notes with start in [from, to).
    std::span<const ShownNote> shownBetween(double from, double to) const;
    // Starts of every open hi-hat (46) of the song, ascending.
    const std::vector<double>& openHiHatStarts() const { return openHiHats_; }
    // The first shown pedal hi-hat (44) that starts after `time`.
    std::optional<double> closingPedalAfter(double time) const;
    // The looped section's length; 0 without a loop.
    double loopLength() const { return loopLength_; }

    static constexpr int openHiHat = 46;
    static constexpr int pedalHiHat = 44;
    static constexpr int closedHiHat = 42;

private:
    std::vector<ShownNote> shown_;
    std::vector<double> openHiHats_;
    std::vector<double> pedals_;
    double loopLength_ = 0.0;

    // What the index was built from.
    const Midi* builtData_ = nullptr;
    size_t builtSize_ = 0;
    uint64_t builtChecksum_ = 0;
    std::optional<Midi> builtSection_;
};

}  // namespace kelvanto
