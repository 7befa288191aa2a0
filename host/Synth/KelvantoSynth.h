#pragma once
// The drum sampler and the engine's audio callback: every stroke that sounds passes through it
// (notes from sensors and electronic kits, notes the app plays, metronome clicks). It owns the
// voices and sounds, the hi-hat choke and pedal rules, per-note gain and pan, the reverb and the
// master gain, feeds the recorder, and hands incoming MIDI to its listeners on the message thread.

#include "Configuration/SampleLoader.h"
#include "Music/Metronome.h"
#include "Synth/Assignment.h"
#include "Synth/AsyncMidiEvent.h"
#include "Synth/NoteLevels.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>

class BlockRecorder;
class KelvantoSamplerSound;
class MidiDeviceEntry;
class SensorLink;

class KelvantoSynth : public juce::AudioIODeviceCallback,
                      public juce::Synthesiser,
                      public juce::AsyncUpdater,
                      public SampleLoader::Listener,
                      public Metronome::MetronomeListener {
public:
    // Receives the sampler's engine events; called from the last added listener to the first.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void handleDrumkitLoaded(double progress) = 0;
        virtual void handleAvailableMidiDevicesUpdated(const juce::ReferenceCountedArray<MidiDeviceEntry>& devices) = 0;
        virtual void handleDevicesEmpty() = 0;
        virtual void handleHoverStateChanged(MidiDeviceEntry* device, int hoverValue, int padId) = 0;
        // velocity is the raw MIDI value 1-127; timestamp the MIDI input's time stamp in seconds;
        // receivedAt when the MIDI input received the note, in milliseconds of the monotonic
        // clock that juce::Time::getMillisecondCounterHiRes reads (the app's scheduler clock).
        virtual void handleNoteOn(const juce::String& address, int channel, int note, float velocity, double timestamp,
                                  double receivedAt) = 0;
        virtual void handleControllerMessage(const juce::String& deviceName, int channel, int controllerNumber,
                                             int controllerValue, double timestamp) = 0;
        virtual void handleLogMessage(const juce::String& message) = 0;
    };

    // What the device description says about the screen, when there is one.
    struct ScreenMetrics {
        int width = 0;
        int height = 0;
        double dpi = 0.0;
    };

    static constexpr int voiceCount = 128;
    static constexpr double preferredSampleRate = 44100.0;
    static constexpr int closedHiHat = 42;
    static constexpr int pedalHiHat = 44;
    static constexpr int openHiHat = 46;
    static constexpr int halfOpenHiHat = 146;
    static constexpr int hiHatPedalController = 4;
    static constexpr int legacyCheckController = 21;

    KelvantoSynth();
    ~KelvantoSynth() override;

    // The one sampler, or null before it is made.
    static KelvantoSynth* getInstance();

    // Wiring, done once at engine start-up before any device, MIDI input or loader runs.
    void setRecorder(BlockRecorder* newRecorder) { recorder = newRecorder; }
    void setSensorLink(SensorLink* link) { sensorLink = link; }
    void setScreenMetricsProvider(std::function<std::optional<ScreenMetrics>()> provider);
    // Creates the voices and registers with the sensor link as its MIDI listener.
    void initialize();
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    // Empties the listeners, shuts the sensor link down and removes every voice and sound.
    void shutdown();

    // Rates the output runs at; the audio device start calls it, offline renders call it directly.
    void prepareToPlay(double outputSampleRate);
    // Renders one block into `buffer` (cleared first) with the MIDI in `midi`, then master gain,
    // reverb and the recorder: exactly what the audio callback does after collecting its MIDI.
    void processBlock(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi);

    // juce::AudioIODeviceCallback
    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    juce::String printSoundcardCapabilities(juce::AudioIODevice* device) const;

    // From the sensor link's device handler.
    void handleIncomingMidiMessage(juce::String deviceName, juce::MidiInput* source, const juce::MidiMessage& message);
    void handleAvailableMidiDevicesUpdated(const juce::ReferenceCountedArray<MidiDeviceEntry>& devices);
    void handleHoverStateChanged(MidiDeviceEntry* device, int hoverValue, int padId);
    void pushAsyncMidiEvent(AsyncMidiEvent&& event);

    // From the sample loader.
    void handleSamplerSoundLoaded(KelvantoSamplerSound* sound) override;
    void handleDrumkitLoaded(double progress) override;
    void handleLogMessage(const juce::String& message) override;

    // juce::Synthesiser; noteOn is also the metronome's entry. Velocity is 0-1.
    void noteOn(int midiChannel, int midiNoteNumber, float velocity) override;
    void noteOff(int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;
    // A metronome click placed on its output sample: queued without a lock, and started by the
    // audio callback that renders that sample. Up to `scheduledNoteCapacity` wait at a time.
    void noteOnAt(int midiChannel, int midiNoteNumber, float velocity, int samplesFromNextBlock) override;
    static constexpr int scheduledNoteCapacity = 64;

    // A non-finite mix is ignored.
    void setReverbDryWet(float mix);
    void setGainMaster(float gain);
    void setGainOnNote(float gain, int note);
    void setPanOnNote(float pan, int note);
    float getGainLevel(int note) const;
    float getPanLevel(int note) const;

    // Electronic kit assignments. The note map of a kit converts only the notes of the device it
    // names; the override note (0 = none) makes every stroke from every source play that note.
    // The override is written under the sampler's lock, which every stroke holds while it reads it.
    void setAssignmentNote(int note);
    int getAssignmentNote() const { return assignmentNote.load(); }
    void setAssignmentList(Assignment::List list);
    int convertAssignmentNote(const juce::String& deviceName, int note) const;

    void onNoteOnHandleChoke(int midiChannel, int note, float velocity);
    void chokeNote(int note, float unused, bool shouldChoke);
    // The pedal rule for a stroke without an override note (noteOn applies the override itself).
    int onNoteOnHandleHiHatOpen(int midiChannel, int note, float velocity);
    int handleHihat(int midiChannel, int note, float velocity);

    // Sound list. These replace juce::Synthesiser's own so that a sound that a voice is still
    // playing is released later on a non-audio thread, never by the voice on the audio thread.
    bool isInstrumentLoaded(const juce::String& id) const;
    void removeInstrument(const juce::String& id);
    void removeLoadedSound(int index);
    void clearDrumkit();
    void clearSounds();

    void sendCC(const juce::String& deviceName, int midiChannel, int controller, int value);
    void sendDebug(const juce::String& deviceName, juce::uint32 code, juce::uint32 value);

    int getHiHatPedal() const { return hiHatPedal.load(); }

private:
    void handleAsyncUpdate() override;
    void deliver(const AsyncMidiEvent& event);
    template <typename Call> void callListeners(Call&& call);
    KelvantoSamplerSound* chooseSound(int note, int midiChannel, float velocity);
    void prepareSoundForOutputRate(KelvantoSamplerSound& sound, double rate);
    // Adds the scheduled notes that start within the block to `midi`, and moves the later ones
    // one block on. Audio thread.
    void addScheduledNotes(juce::MidiBuffer& midi, int numSamples);
    // True when the block can be left silent without rendering (see the definition).
    bool isSilentFrom(const juce::MidiBuffer& midi, int numFrames);
    // Takes the sounds for which `shouldRemove` holds out of the list. Call with the lock held;
    // what comes back is released by the caller once the lock is free.
    juce::ReferenceCountedArray<juce::SynthesiserSound>
    takeSounds(const std::function<bool(int index, juce::SynthesiserSound&)>& shouldRemove);

    BlockRecorder* recorder = nullptr;
    SensorLink* sensorLink = nullptr;
    std::atomic<int> assignmentNote{0};
    Assignment::List assignmentList;
    std::atomic<bool> assignmentsLoaded{false};
    juce::CriticalSection assignmentLock;
    juce::Array<Listener*> listeners;
    juce::MidiMessageCollector midiCollector;
    juce::Random random;
    std::deque<AsyncMidiEvent> midiEvents;
    juce::CriticalSection eventLock;
    bool asyncUpdatePending = false;
    juce::Reverb reverb;
    juce::Reverb::Parameters reverbParameters;
    bool reverbEnabled = false;
    juce::int64 framesSinceLastSound = 0;  // audio thread, under the lock
    float masterGain = 1.0f;
    std::atomic<int> hiHatPedal{0};
    NoteLevels noteLevels;
    std::atomic<double> outputRate{preferredSampleRate};

    juce::MidiBuffer incomingMidi;  // the audio callback's MIDI, preallocated

    struct ScheduledNote {
        int channel = 0;
        int note = 0;
        float velocity = 0.0f;
        int samplesFromBlockStart = 0;
    };
    // Notes queued by noteOnAt for the audio callback, and those it holds for a later block.
    juce::AbstractFifo scheduledFifo{scheduledNoteCapacity};
    std::array<ScheduledNote, scheduledNoteCapacity> scheduledQueue;
    std::array<ScheduledNote, scheduledNoteCapacity> heldNotes;
    int heldNoteCount = 0;
    juce::ReferenceCountedArray<juce::SynthesiserSound> retiredSounds;  // removed while a voice played them
    std::function<std::optional<ScreenMetrics>()> screenMetricsProvider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KelvantoSynth)
};
