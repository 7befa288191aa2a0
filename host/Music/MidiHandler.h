#pragma once
// Reads the standard MIDI file of a song on its own loader thread ("midiLoader") and reports
// its notes, time signatures and tempo to its listeners.

#include "Music/LoaderQueue.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

class MidiHandler : public juce::ReferenceCountedObject, public juce::Thread {
public:
    // One queued file: a copy of the caller's bytes.
    struct Midi {
        juce::MemoryBlock bytes;
    };

    struct TimeSignatureEvent {
        double time = 0.0;  // seconds from the song start
        int numerator = 4;  // beats per bar
        int denominator = 4;  // the note value of a beat: 4 for quarter notes, 8 for eighth notes
    };

    // Called on the "midiLoader" thread. For one file the calls come in this order:
    // startSendingMidi, addMidiData for each note, then addTimeSignatures, sendBpmTempo and
    // sentAllMidi.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void startSendingMidi() = 0;
        virtual void sendBpmTempo(double bpm) = 0;
        virtual void sentAllMidi() = 0;
        // index: the position of the note's ending event in its track; times in seconds;
        // velocity 1 to 127.
        virtual void addMidiData(int index, double start, double duration, int note, int velocity) = 0;
        virtual void addTimeSignatures(double bpm, juce::Array<TimeSignatureEvent> events) = 0;
    };

    MidiHandler();
    ~MidiHandler() override;

    // Queues a copy of the file's bytes (the caller may free them on return) and starts the
    // loader unless it is running.
    void loadMidiFile(const void* data, int length);
    // The same for a file the caller already holds as a copy: it is moved into the queue.
    void loadMidiFile(juce::MemoryBlock file);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void run() override;

private:
    // Reports one file from "startSendingMidi" to "sentAllMidi". A file that cannot be read
    // whole reports no notes rather than some of them.
    void deQueue(const juce::MemoryBlock& file);

    LoaderQueue<Midi> queue_;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners_;

    JUCE_DECLARE_NON_COPYABLE(MidiHandler)
};
