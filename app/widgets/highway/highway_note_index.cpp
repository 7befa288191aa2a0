/*
 * Turns the song's unordered notes into sorted lists that can be searched by time. rebuild()
 * sorts, drops what is not a drum note or lies outside the looped section, then marks pedal
 * hi-hats that coincide with closed ones. It also records what it was built from, which
 * isBuiltFor() compares so that the owner can skip a rebuild. The queries rely on the ascending
 * order that rebuild() leaves.
 */
#include "widgets/highway/highway_note_index.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace kelvanto {
namespace {

// Cheap fingerprint of the song: catches notes replaced in place without a change of size.
uint64_t checksumOf(const std::vector<Midi>& midis)
{
    // Start, note and velocity enter the sum, and each step multiplies what came before, so the
    // order of the notes counts too.
    uint64_t sum = 1469598103934665603ull;
    for (const auto& midi : midis) {
        sum = (sum ^ std::bit_cast<uint64_t>(midi.start)) * 1099511628211ull;
        sum = (sum ^ static_cast<uint64_t>(midi.note * 131 + midi.velocity)) * 1099511628211ull;
    }
    return sum;
}

bool sameSection(const std::optional<Midi>& a, const std::optional<Midi>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Two missing sections are equal; two present ones match by id, start and duration.
    return !a || (a->id == b->id && a->start == b->start && a->duration == b->duration);
}

}  // namespace

void HighwayNoteIndex::rebuild(const std::vector<Midi>& midis, const std::optional<Midi>& section)
{
    shown_.clear();
    openHiHats_.clear();
    pedals_.clear();
    loopLength_ = section ? section->duration : 0.0;

    std::vector<size_t> order(midis.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts indices, so the caller's list keeps its order, and the stable sort keeps ties in the
    // song's order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return midis[a].start < midis[b].start; });

    for (const size_t i : order) {
        const Midi& midi = midis[i];
        if (!midi.isDrum())
            continue;
        // Collected before the section test, so open hi-hats outside the loop are kept, unlike
        // pedals.
        if (midi.note == openHiHat)
            openHiHats_.push_back(midi.start);
        // The end is excluded: a section from 10 lasting 4 takes a note at 10 but not one at 14.
        if (section && !(midi.start >= section->start && midi.start < section->start + section->duration))
            continue;
        shown_.push_back({midi.start, midi.note, midi.velocity, laneOfNote(midi.note), false});
        if (midi.note == pedalHiHat)
            pedals_.push_back(midi.start);
    }
    // Notes with the same start are neighbours now: hide each pedal hi-hat with a closed one.
    for (size_t first = 0; first < shown_.size();) {
        // Walks one group of equal starts at a time. With 44 and 42 both at 2.0 the 44 is hidden
        // and the 42 stays; a 44 without a 42 stays visible.
        size_t last = first;
        bool closedHiHatThere = false;
        while (last < shown_.size() && shown_[last].start == shown_[first].start)
            closedHiHatThere |= shown_[last++].note == closedHiHat;
        if (closedHiHatThere)
            for (size_t k = first; k < last; ++k)
                shown_[k].hidden = shown_[k].note == pedalHiHat;
        first = last;
    }

    // The address is kept for comparison only and is not read through.
    builtData_ = midis.data();
    builtSize_ = midis.size();
    builtChecksum_ = checksumOf(midis);
    builtSection_ = section;
}

bool HighwayNoteIndex::isBuiltFor(const std::vector<Midi>& midis, const std::optional<Midi>& section, bool compareNotes) const
{
    // The cheap tests come first, so the walk over all notes is reached only when they pass.
    if (midis.data() != builtData_ || midis.size() != builtSize_ || !sameSection(section, builtSection_))
        return false;
    return !compareNotes || checksumOf(midis) == builtChecksum_;
}

std::span<const HighwayNoteIndex::ShownNote> HighwayNoteIndex::shownBetween(double from, double to) const
{
    const auto begin =
        std::lower_bound(shown_.begin(), shown_.end(), from, [](const ShownNote& n, double t) { return n.start < t; });
    // Searching on from `begin` means a `to` before `from` gives an empty span. The span points
    // into shown_, so it is valid only until the next rebuild.
    const auto end = std::lower_bound(begin, shown_.end(), to, [](const ShownNote& n, double t) { return n.start < t; });
    return {begin, end};
}

std::optional<double> HighwayNoteIndex::closingPedalAfter(double time) const
{
    // A pedal exactly at `time` does not count. Pedals marked hidden are in this list as well.
    const auto next = std::upper_bound(pedals_.begin(), pedals_.end(), time);
    if (next == pedals_.end())
        return std::nullopt;
    return *next;
}

}  // namespace kelvanto
