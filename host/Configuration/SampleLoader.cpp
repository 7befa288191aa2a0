#include "Configuration/SampleLoader.h"
#include "runtime/Log.h"

#include "JuceLibraryCode/BinaryData.h"
#include "Synth/KelvantoSamplerSound.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

constexpr const char* metronomeResource = "metronome_flac";
constexpr const char* accentedMetronomeResource = "metronome_high_flac";
constexpr const char* metronomeId = "metronome";
// Notes a sound can answer to: the MIDI notes and the engine's own above them (146, the half-open
// hi-hat). A library row outside this range is refused rather than sized into the note set.
constexpr int highestSoundNote = 255;

// The compressed samples are read once per load: afterwards their pages are handed back to the
// system, which reads them again from the program's file when a later load needs them. Paging out
// keeps the contents of any memory, so each range may safely cover whole pages around it.
void releaseEmbeddedSamplePages()
{
#ifdef MADV_PAGEOUT
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i) {
        int size = 0;
        const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
        if (data == nullptr)
            continue;
        const auto start = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(data) + static_cast<size_t>(size) + page - 1) & ~(page - 1);
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_PAGEOUT);
    }
#endif
}

}  // namespace

SampleLoader::SampleLoader()
    : juce::Thread("sampleLoader")
{
}

SampleLoader::~SampleLoader()
{
    stopThread(10000);
}

void SampleLoader::addListener(Listener* listener)
{
    const juce::ScopedLock lock(handOverLock);
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void SampleLoader::removeListener(Listener* listener)
{
    const juce::ScopedLock lock(handOverLock);
    listeners.removeFirstMatchingValue(listener);
}

void SampleLoader::loadInstruments(const juce::String& instruments, const std::function<void()>& dropLoadedSounds)
{
    bool mustStart = false;
    {
        // Once latestGeneration moves on, no older list can hand anything over, because every
        // hand-over checks it under this same lock.
        const juce::ScopedLock handOverGuard(handOverLock);
        {
            const juce::ScopedLock queueGuard(queueLock);
            pendingLists.push_back({instruments, ++latestGeneration});
            mustStart = !loaderRunning;
            loaderRunning = true;
        }
        if (dropLoadedSounds)
            dropLoadedSounds();
    }
    if (mustStart) {
        // A thread that found the queue empty may still be on its way out; it holds no lock and
        // does no work by then, so this wait is short.
        waitForThreadToExit(-1);
        startThread();
    }
}

bool SampleLoader::isCurrent(std::uint64_t generation) const
{
    return generation == latestGeneration;
}

void SampleLoader::run()
{
    for (;;) {
        PendingList list;
        {
            const juce::ScopedLock queueGuard(queueLock);
            // Lists that a newer one replaced before they started are dropped unread.
            while (!pendingLists.empty() && !isCurrent(pendingLists.front().generation))
                pendingLists.pop_front();
            if (threadShouldExit() || pendingLists.empty()) {
                loaderRunning = false;
                return;
            }
            list = pendingLists.front();
        }

        if (deQueue(list) == ListOutcome::interrupted) {
            // Asked to exit: the list stays queued.
            const juce::ScopedLock queueGuard(queueLock);
            loaderRunning = false;
            return;
        }

        const juce::ScopedLock queueGuard(queueLock);
        if (!pendingLists.empty() && pendingLists.front().generation == list.generation)
            pendingLists.pop_front();
    }
}

SampleLoader::ListOutcome SampleLoader::deQueue(const PendingList& list)
{
    const juce::var parsed = juce::JSON::parse(list.text);
    const juce::Array<juce::var> noItems;
    const juce::Array<juce::var>& items = parsed.isArray() ? *parsed.getArray() : noItems;
    const int count = items.size();
    size_t decodedBytes = 0;
    int decodedSounds = 0;

    for (int i = 0; i < count; ++i) {
        if (threadShouldExit())
            return ListOutcome::interrupted;
        if (!isCurrent(list.generation))
            return ListOutcome::replaced;

        const juce::var& item = items.getReference(i);
        const juce::String id = item.getProperty("id", {}).toString();
        const juce::String soundFile = item.getProperty("sound_file", {}).toString();
        // Read wide, so that a huge number cannot wrap into the range before it is checked.
        const auto midiNote = static_cast<juce::int64>(item.getProperty("midi_note", 0));
        const int velocityMin = item.getProperty("velocity_min", 0);
        const int velocityMax = item.getProperty("velocity_max", 0);

        KelvantoSamplerSound::Ptr sound;
        if (midiNote >= 0 && midiNote <= highestSoundNote)
            sound = makeSound(soundFile, static_cast<int>(midiNote), velocityMin, velocityMax, id);
        else
            kelvanto::log::warning("note out of range: " + juce::String(midiNote) + " for " + soundFile);
        if (sound != nullptr && sound->getEndIndex() >= 0) {
            decodedBytes += sound->getFrames().bytes();
            ++decodedSounds;
        }
        const double progress = count == 1 ? 1.0 : static_cast<double>(i) / static_cast<double>(count - 1);
        if (!handOver(list.generation, sound.get(), &progress))
            return ListOutcome::replaced;
    }
    // A list with no items still ends its load, so that whoever waits for "loaded" is told.
    if (count == 0) {
        const double loaded = 1.0;
        if (!handOver(list.generation, nullptr, &loaded))
            return ListOutcome::replaced;
    }

    const struct {
        const char* resource;
        int note;
    } clicks[] = {{metronomeResource, metronomeNote}, {accentedMetronomeResource, accentedMetronomeNote}};
    for (const auto& click : clicks) {
        int size = 0;
        if (BinaryData::getNamedResource(click.resource, size) == nullptr)
            continue;  // a missing click is skipped without a log line
        const KelvantoSamplerSound::Ptr sound = makeSound(click.resource, click.note, 1, 127, metronomeId);
        if (!handOver(list.generation, sound.get(), nullptr))
            return ListOutcome::replaced;
    }
    releaseEmbeddedSamplePages();
    juce::Logger::writeToLog("drum kit loaded with " + juce::String(decodedSounds) +
                             (decodedSounds == 1 ? " sound, " : " sounds, ") +
                             juce::String(static_cast<double>(decodedBytes) / (1024.0 * 1024.0), 1) + " MB of decoded samples");
    return ListOutcome::loaded;
}

KelvantoSamplerSound* SampleLoader::makeSound(const juce::String& resourceName, int midiNote, int velocityMin, int velocityMax,
                                              const juce::String& id)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName.toRawUTF8(), size);
    if (data == nullptr) {
        kelvanto::log::warning("missing: " + resourceName);
        return nullptr;
    }
    // The embedded bytes are read in place; the reader owns only the stream around them.
    std::unique_ptr<juce::AudioFormatReader> reader(
        flacFormat.createReaderFor(new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
    if (reader == nullptr) {
        kelvanto::log::warning("cannot decode: " + resourceName);
        return nullptr;
    }
    return new KelvantoSamplerSound(resourceName, *reader, midiNote, velocityMin, velocityMax, maxSampleSeconds, id);
}

bool SampleLoader::handOver(std::uint64_t generation, KelvantoSamplerSound* sound, const double* progress)
{
    const juce::ScopedLock lock(handOverLock);
    if (!isCurrent(generation))
        return false;
    for (int i = listeners.size(); --i >= 0;) {
        if (sound != nullptr)
            listeners.getUnchecked(i)->handleSamplerSoundLoaded(sound);
    }
    if (progress != nullptr) {
        for (int i = listeners.size(); --i >= 0;)
            listeners.getUnchecked(i)->handleDrumkitLoaded(*progress);
    }
    return true;
}
