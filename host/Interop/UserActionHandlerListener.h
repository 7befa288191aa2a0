#pragma once
// What the engine owner relays to the app library: a song's MIDI data as the reader produces it,
// and the song position. The event sender is the one implementation.

#include "Music/MidiHandler.h"

#include <optional>

using TimeSignatureEvent = MidiHandler::TimeSignatureEvent;

class UserActionHandlerListener {
public:
    virtual ~UserActionHandlerListener() = default;

    virtual void startSendingMidi() = 0;
    virtual void sendBpmTempo(double bpm) = 0;
    virtual void sentAllMidi() = 0;
    virtual void addMidiData(int index, double start, double duration, int note, int velocity) = 0;
    virtual void musicTimeUpdated(double position, double total, double sectionPosition, double sectionDuration,
                                  std::optional<double> heardAt) = 0;
    virtual void startSendingTimeSignatures() = 0;
    virtual void addedTimeSignature(const TimeSignatureEvent& event) = 0;
    virtual void timeSignaturesSent() = 0;
};
