/*
 * Builds a drum pattern in memory, serialises it as a two-track MIDI file, and parses such a file
 * back into notes placed at sample frames. All strokes come from addBar: the writer runs it for
 * the requested number of bars, and grooveDrumNotes runs it for one four-bar cycle to learn which
 * notes a kit needs. readNotes works from the bytes alone, so its timing comes from the tempo
 * event stored in the file.
 */
#include "DrumGroove.h"

#include <set>

namespace sampler_bench {

namespace {

constexpr double tempo = 180.0;
constexpr int ticksPerQuarter = 480;
// 480 / 4 = 120 ticks, which at 180 bpm is about 83.3 ms.
constexpr int ticksPerSixteenth = ticksPerQuarter / 4;
// JUCE numbers MIDI channels from 1; libfluidsynth numbers them from 0, hence the 9 in
// FluidInstance.
constexpr int drumChannel = 10;

enum Drum : int {
    kick = 36,
    snare = 38,
    closedHat = 42,
    openHat = 46,
    ride = 51,
    crash1 = 49,
    crash2 = 57,
    china = 52,
    splash = 55,
    highTom = 50,
    highMidTom = 48,
    lowMidTom = 47,
    lowTom = 45,
    floorTom = 43,
    lowFloorTom = 41,
};

// One bar of 16 steps: which drums strike at each step, and how hard.
void addBar(juce::MidiMessageSequence& track, int bar)
{
    const bool fillBar = bar % 4 == 3;
    const int toms[] = {highTom, highMidTom, lowMidTom, lowTom, floorTom, lowFloorTom};
    for (int step = 0; step < 16; ++step) {
        const double tick = (bar * 16 + step) * ticksPerSixteenth;
        // The note-off falls 60 ticks after the note-on, before the next step at 120, so repeated
        // strokes of one drum do not overlap.
        const auto strike = [&](int note, int velocity) {
            track.addEvent(juce::MidiMessage::noteOn(drumChannel, note, static_cast<juce::uint8>(velocity)), tick);
            track.addEvent(juce::MidiMessage::noteOff(drumChannel, note), tick + ticksPerSixteenth / 2);
        };
        const bool quarter = step % 4 == 0;
        const bool eighth = step % 2 == 0;

        // Hi-hat on every 16th, opened on the "and" of four; the next closed stroke chokes it.
        strike(step == 14 ? openHat : closedHat, quarter ? 118 : eighth ? 84 : 40 + (step * 7) % 20);
        strike(ride, quarter ? 100 : eighth ? 72 : 48);
        if (step == 0 || step == 3 || step == 6 || step == 8 || step == 10 || step == 11 || step == 14)
            strike(kick, quarter ? 124 : 92);
        // Ghost notes get velocities 19 to 31, which keeps them inside the kit's softest layer
        // (1-32).
        if (step == 4 || step == 12)
            strike(snare, 120);
        else if (step % 2 == 1)
            strike(snare, 18 + (step * 5) % 14);  // ghost notes
        strike(step % 2 == 0 ? crash1 : crash2, step == 0 ? 127 : quarter ? 104 : eighth ? 80 : 56);
        if (eighth)
            strike(step % 4 == 2 ? china : splash, 70 + (bar * 3 + step) % 40);
        // Eight consecutive steps are enough to pass through all six toms, so ordinary bars use
        // each of them too. The velocity peaks at 126, on step 6 of a fill bar.
        if (fillBar || step >= 8)
            strike(toms[(bar + step) % 6], 60 + (step * 11) % 67);
    }
}

}  // namespace

juce::MemoryBlock writeGrooveMidiFile(int bars)
{
    juce::MidiMessageSequence tempoTrack;
    tempoTrack.addEvent(juce::MidiMessage::tempoMetaEvent(juce::roundToInt(60'000'000.0 / tempo)), 0);
    tempoTrack.addEvent(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0);

    juce::MidiMessageSequence drums;
    for (int bar = 0; bar < bars; ++bar)
        addBar(drums, bar);
    drums.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote(ticksPerQuarter);
    file.addTrack(tempoTrack);
    file.addTrack(drums);

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream stream(bytes, false);
    file.writeTo(stream);
    // Trims the block to the bytes written; the return value is formed before the stream's
    // destructor could do it.
    stream.flush();
    return bytes;
}

std::vector<TimedNote> readNotes(const juce::MemoryBlock& midiFile, double sampleRate)
{
    juce::MemoryInputStream stream(midiFile, false);
    juce::MidiFile file;
    if (!file.readFrom(stream))
        return {};
    // Applies the tempo track's tempo to the drum track as well; until here the timestamps are
    // ticks.
    file.convertTimestampTicksToSeconds();

    std::vector<TimedNote> notes;
    for (int track = 0; track < file.getNumTracks(); ++track)
        for (const auto* event : *file.getTrack(track))
            if (event->message.isNoteOn())
                notes.push_back({static_cast<juce::int64>(event->message.getTimeStamp() * sampleRate),
                                 event->message.getNoteNumber(), event->message.getVelocity()});
    // Notes were gathered track by track, while forEachBlock needs ascending frames. A stable sort
    // keeps simultaneous strokes in file order.
    std::stable_sort(notes.begin(), notes.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return notes;
}

std::vector<int> grooveDrumNotes()
{
    juce::MidiMessageSequence track;
    for (int bar = 0; bar < 4; ++bar)
        addBar(track, bar);
    std::set<int> notes;
    for (const auto* event : track)
        if (event->message.isNoteOn())
            notes.insert(event->message.getNoteNumber());
    return {notes.begin(), notes.end()};
}

}  // namespace sampler_bench
