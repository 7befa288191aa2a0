#pragma once
// Turns an instrument list from the app (`InstrumentListJson`: a JSON array of samples, each with its
// embedded resource name, note and velocity layer) into sampler sounds on its own "sampleLoader"
// thread. Each sound is handed to the listeners as soon as it is decoded, so a kit becomes playable
// piece by piece; progress follows every item, and the two metronome clicks follow every list.
//
// A list queued while an older one is still loading replaces it: the older list stops, and none of
// its sounds or progress reach the listeners once the newer list has been queued.

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>

class KelvantoSamplerSound;

class SampleLoader : public juce::ReferenceCountedObject, public juce::Thread {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SampleLoader>;

    // Called on the loader thread, from the last added listener to the first.
    class Listener {
    public:
        virtual ~Listener() = default;
        // A new sound; the listener takes a counted reference to keep it.
        virtual void handleSamplerSoundLoaded(KelvantoSamplerSound* sound) = 0;
        // Progress through the current list, 0-1; the last item reports exactly 1.0.
        virtual void handleDrumkitLoaded(double progress) = 0;
        // Never called by the loader; kept for the sampler's listener interface.
        virtual void handleLogMessage(const juce::String& message) = 0;
    };

    static constexpr int metronomeNote = 75;
    static constexpr int accentedMetronomeNote = 76;
    static constexpr double maxSampleSeconds = 20.0;

    SampleLoader();
    ~SampleLoader() override;

    // Null and already present listeners are ignored.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Message thread: queues `instruments` and starts the loader thread when it is not running.
    // Every list queued earlier is abandoned. `dropLoadedSounds`, when given, runs once the older
    // lists can hand over nothing more and before the new list hands over its first sound: the
    // place to empty the sampler, so that two kits never mix. Returns without waiting for any
    // decode.
    void loadInstruments(const juce::String& instruments, const std::function<void()>& dropLoadedSounds = {});

    // The loader thread: loads the pending lists, oldest first, then ends.
    void run() override;

private:
    struct PendingList {
        juce::String text;
        std::uint64_t generation;
    };

    enum class ListOutcome { loaded, replaced, interrupted };

    // Loads one list and then the clicks.
    ListOutcome deQueue(const PendingList& list);
    // Decodes one embedded resource; null when it is missing or cannot be decoded.
    KelvantoSamplerSound* makeSound(const juce::String& resourceName, int midiNote, int velocityMin, int velocityMax,
                                    const juce::String& id);
    // Hands the sound and then the progress (when given) to the listeners, unless a newer list has
    // been queued since `generation`; false in that case.
    bool handOver(std::uint64_t generation, KelvantoSamplerSound* sound, const double* progress);
    bool isCurrent(std::uint64_t generation) const;

    juce::Array<Listener*> listeners;
    juce::FlacAudioFormat flacFormat;
    std::deque<PendingList> pendingLists;
    // Guards pendingLists and loaderRunning, and is held only to push or pop: never for a decode.
    juce::CriticalSection queueLock;
    // Guards listeners and changes of latestGeneration. The loader holds it while it hands one
    // sound or one progress value over; loadInstruments holds it while it retires the older lists.
    juce::CriticalSection handOverLock;
    // The generation of the newest queued list; a list of any older generation is abandoned.
    std::atomic<std::uint64_t> latestGeneration{0};
    bool loaderRunning = false;
};
