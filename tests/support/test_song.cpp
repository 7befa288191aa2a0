/*
 * Turns a song written in beats into a MIDI file, into events in seconds and into the host's
 * message stream. The file and the events share one rounded tempo, so that both tell the same
 * times up to the file's tick rounding. The message stream is built from events(), which puts the
 * markers behind drumNotes(), and that order is what lets the stream number each track on its own.
 * Nothing is cached: each call works from the song's current fields.
 */
#include "support/test_song.h"

#include <algorithm>
#include <cmath>

namespace kelvanto::testing {
namespace {

constexpr int drumChannel = 10;
constexpr int markerChannel = 1;

runtime::PortMessage message(const char* name)
{
    return {runtime::PortValue(std::string(name))};
}

}  // namespace

// 120 bpm gives exactly 500000; 110 bpm gives 545454.5..., stored as 545455.
static int microsecondsPerBeat(double bpm)
{
    return static_cast<int>(std::lround(60'000'000.0 / bpm));
}

// Uses the rounded tempo rather than bpm itself: at 110 bpm beat 100 lies at 54.5455 s, where the
// exact tempo would give 54.54545 s.
double TestSong::secondsAt(double beat) const
{
    return beat * microsecondsPerBeat(bpm) / 1'000'000.0;
}

juce::MidiFile TestSong::toMidiFile() const
{
    // Rounds to whole ticks: 0.25 beats at 480 ticks per quarter note are 120 ticks.
    const auto ticks = [this](double beat) { return std::round(beat * ticksPerQuarterNote); };

    juce::MidiMessageSequence conductor;
    auto tempo = juce::MidiMessage::tempoMetaEvent(microsecondsPerBeat(bpm));
    tempo.setTimeStamp(0);
    conductor.addEvent(tempo);
    for (const auto& change : timeSignatures) {
        auto signature = juce::MidiMessage::timeSignatureMetaEvent(change.numerator, change.denominator);
        signature.setTimeStamp(ticks(change.beat));
        conductor.addEvent(signature);
    }

    juce::MidiMessageSequence drums;
    for (const auto& hit : hits) {
        // The cast selects the noteOn overload with velocities from 0 to 127; the float overload
        // expects 0 to 1.
        drums.addEvent(juce::MidiMessage::noteOn(drumChannel, hit.note, static_cast<juce::uint8>(hit.velocity)), ticks(hit.beat));
        drums.addEvent(juce::MidiMessage::noteOff(drumChannel, hit.note), ticks(hit.beat + hitLengthBeats));
    }
    juce::MidiMessageSequence sections;
    for (const auto& marker : markers) {
        sections.addEvent(juce::MidiMessage::noteOn(markerChannel, marker.note, static_cast<juce::uint8>(100)),
                          ticks(marker.startBeat));
        sections.addEvent(juce::MidiMessage::noteOff(markerChannel, marker.note), ticks(marker.startBeat + marker.lengthBeats));
    }
    // Pairs each note-on with its note-off. When a note starts again before its note-off, JUCE
    // inserts another note-off at the second start.
    for (auto* sequence : {&conductor, &drums, &sections})
        sequence->updateMatchedPairs();

    juce::MidiFile file;
    // Must be the same resolution that `ticks` used, or every time in the file would be scaled.
    file.setTicksPerQuarterNote(ticksPerQuarterNote);
    file.addTrack(conductor);
    file.addTrack(drums);
    file.addTrack(sections);
    return file;
}

juce::MemoryBlock TestSong::toSmfBytes() const
{
    juce::MemoryOutputStream stream;
    toMidiFile().writeTo(stream);
    return stream.getMemoryBlock();
}

std::vector<TestSong::Event> TestSong::drumNotes() const
{
    std::vector<Hit> sorted = hits;
    // A stable sort keeps hits on the same beat in the order the song lists them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Hit& a, const Hit& b) { return a.beat < b.beat; });
    std::vector<Event> notes;
    for (const auto& hit : sorted)
        notes.push_back({secondsAt(hit.beat), secondsAt(hitLengthBeats), hit.note, hit.velocity});
    return notes;
}

std::vector<TestSong::Event> TestSong::events() const
{
    std::vector<Event> all = drumNotes();
    std::vector<Marker> sorted = markers;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Marker& a, const Marker& b) { return a.startBeat < b.startBeat; });
    for (const auto& marker : sorted)
        all.push_back({secondsAt(marker.startBeat), secondsAt(marker.lengthBeats), marker.note, 100});
    return all;
}

std::vector<runtime::PortMessage> TestSong::asHostMessages() const
{
    using runtime::PortValue;
    std::vector<runtime::PortMessage> stream{message("startSendingMidi")};
    // The first drumCount events are the drum notes. With 16 of them, event 15 gets id 15 and
    // event 16, the first marker, gets id 0.
    const size_t drumCount = drumNotes().size();
    const std::vector<Event> all = events();
    for (size_t i = 0; i < all.size(); ++i) {
        // Ids restart in every track, as the host numbers them.
        const auto id = static_cast<int32_t>(i < drumCount ? i : i - drumCount);
        stream.push_back({PortValue(std::string("addMidiData")), PortValue(id), PortValue(all[i].start),
                          PortValue(all[i].duration), PortValue(int32_t(all[i].note)), PortValue(int32_t(all[i].velocity))});
    }
    stream.push_back(message("startSendingTimeSignatures"));
    for (const auto& change : timeSignatures)
        stream.push_back({PortValue(std::string("addedTimeSignature")), PortValue(secondsAt(change.beat)),
                          PortValue(int32_t(change.numerator)), PortValue(int32_t(change.denominator))});
    stream.push_back(message("timeSignaturesSent"));
    stream.push_back({PortValue(std::string("sendBpmTempo")), PortValue(bpm)});
    stream.push_back(message("sentAllMidi"));
    return stream;
}

TestSong alternatingKickSnare(int beats, double bpm)
{
    TestSong song;
    song.bpm = bpm;
    for (int beat = 0; beat < beats; ++beat)
        song.hits.push_back({beat % 2 == 0 ? 36 : 38, static_cast<double>(beat), 96});
    constexpr int sectionNotes[] = {1, 4, 10, 4, 10, 22};
    // Rounds up, so the last section may run past the last hit: 20 beats give 3 sections, which
    // end at beat 24. From the sixth section on, the note stays 22.
    const int sections = (beats + 7) / 8;
    for (int i = 0; i < sections; ++i)
        song.markers.push_back({sectionNotes[std::min(i, 5)], i * 8.0, 8.0});
    return song;
}

}  // namespace kelvanto::testing
