#include "Synth/KelvantoSynth.h"

#include "Synth/BlockRecorder.h"
#include "Synth/KelvantoSamplerSound.h"
#include "Synth/KelvantoSynthesiserVoice.h"
#include "Synth/SensorLink.h"

#include <algorithm>
#include <cmath>

namespace {

KelvantoSynth* instance = nullptr;

constexpr int metronomeBeatNote = 75;
constexpr int metronomeAccentNote = 76;
constexpr float reverbRoomSize = 0.15f;
constexpr float reverbDamping = 0.5f;
// Long enough for the small room's reverb to fall far below anything audible.
constexpr double reverbTailSeconds = 3.0;
// Room for the MIDI of one audio block, so that collecting it never allocates on the audio thread.
constexpr size_t midiBlockBytes = 8192;

// Pedal positions: at most 9 is closed, 10 to 29 half-open, 30 or more open.
int hiHatForPedal(int pedal)
{
    if (pedal <= 9)
        return KelvantoSynth::closedHiHat;
    if (pedal <= 29)
        return KelvantoSynth::halfOpenHiHat;
    return KelvantoSynth::openHiHat;
}

juce::String bracketed(const juce::StringArray& names)
{
    if (names.isEmpty())
        return "none";
    juce::String text;
    for (const auto& name : names)
        text << "[" << name << "]";
    return text;
}

}  // namespace

KelvantoSynth::KelvantoSynth()
{
    instance = this;
    // Metronome clicks stay silent until a metronome volume is set.
    noteLevels.setGain(metronomeBeatNote, 0.0f);
    noteLevels.setGain(metronomeAccentNote, 0.0f);
    // Note-ons start at their own sample position within a block.
    setMinimumRenderingSubdivisionSize(1, false);
    incomingMidi.ensureSize(midiBlockBytes);
    midiCollector.ensureStorageAllocated(midiBlockBytes);
    prepareToPlay(preferredSampleRate);
}

KelvantoSynth::~KelvantoSynth()
{
    cancelPendingUpdate();
    shutdown();
    if (instance == this)
        instance = nullptr;
}

KelvantoSynth* KelvantoSynth::getInstance()
{
    return instance;
}

void KelvantoSynth::setScreenMetricsProvider(std::function<std::optional<ScreenMetrics>()> provider)
{
    screenMetricsProvider = std::move(provider);
}

void KelvantoSynth::initialize()
{
    for (int i = 0; i < voiceCount; ++i)
        addVoice(new KelvantoSynthesiserVoice(noteLevels));
    if (sensorLink != nullptr)
        sensorLink->addMidiListener(*this);
}

void KelvantoSynth::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void KelvantoSynth::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void KelvantoSynth::shutdown()
{
    listeners.clear();
    if (sensorLink != nullptr)
        sensorLink->shutdown();
    juce::ReferenceCountedArray<juce::SynthesiserSound> released;
    {
        const juce::ScopedLock sl(lock);
        clearVoices();
        released.swapWith(sounds);
        released.addArray(retiredSounds);
        retiredSounds.clear();
    }
}

template <typename Call> void KelvantoSynth::callListeners(Call&& call)
{
    for (int i = listeners.size(); --i >= 0;)
        call(*listeners.getUnchecked(i));
}

//==============================================================================
// Audio

void KelvantoSynth::prepareToPlay(double outputSampleRate)
{
    // The engine asks for 44100 Hz; when the device runs at another rate, the reverb, the MIDI
    // timing and the voices follow the device so that pitch and timing stay right.
    const double rate = outputSampleRate > 0.0 ? outputSampleRate : preferredSampleRate;
    juce::ReferenceCountedArray<juce::SynthesiserSound> loaded;
    {
        const juce::ScopedLock sl(lock);
        reverb.setSampleRate(rate);
        midiCollector.reset(rate);
        // Stops every voice, so that none plays a copy of a sound made for the previous rate.
        setCurrentPlaybackSampleRate(rate);
        outputRate.store(rate);
        loaded = sounds;
    }
    for (auto* sound : loaded)
        if (auto* samplerSound = dynamic_cast<KelvantoSamplerSound*>(sound))
            prepareSoundForOutputRate(*samplerSound, rate);
}

// Resamples the sound once for the output rate, outside the lock; until its copy is installed,
// voices resample it as they play.
void KelvantoSynth::prepareSoundForOutputRate(KelvantoSamplerSound& sound, double rate)
{
    auto copy = sound.makeRateCopy(rate);
    if (copy == nullptr)
        return;
    const juce::ScopedLock sl(lock);
    if (outputRate.load() != rate || sound.getRateCopy(rate) != nullptr)
        return;  // the rate changed meanwhile, or the sound already has its copy
    copy = sound.installRateCopy(std::move(copy));
    // The copy it replaces is freed here, once the lock is released.
}

void KelvantoSynth::processBlock(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
{
    const int numChannels = buffer.getNumChannels();
    const int numFrames = buffer.getNumSamples();
    buffer.clear();
    {
        const juce::ScopedLock sl(lock);
        if (!isSilentFrom(midi, numFrames)) {
            renderNextBlock(buffer, midi, 0, numFrames);
            buffer.applyGain(masterGain);
            if (reverbEnabled) {
                if (numChannels == 1)
                    reverb.processMono(buffer.getWritePointer(0), numFrames);
                else if (numChannels >= 2)
                    reverb.processStereo(buffer.getWritePointer(0), buffer.getWritePointer(1), numFrames);
            }
        }
    }
    if (recorder != nullptr && numChannels > 0)
        recorder->write(buffer.getArrayOfReadPointers(), numFrames);
}

// With no voice sounding and no MIDI in the block, the output is silence once the reverb's tail
// has died away; idle blocks then skip the voices and the reverb, which otherwise cost the audio
// thread the same at rest as while playing. Call with the lock held.
bool KelvantoSynth::isSilentFrom(const juce::MidiBuffer& midi, int numFrames)
{
    // The voice list is read directly: getVoice() takes the lock again for each of the voices.
    const bool sounding = !midi.isEmpty() ||
        std::any_of(voices.begin(), voices.end(), [](const juce::SynthesiserVoice* voice) { return voice->isVoiceActive(); });
    if (sounding) {
        framesSinceLastSound = 0;
        return false;
    }
    const double tailFrames = reverbEnabled ? reverbTailSeconds * outputRate.load() : 0.0;
    if (static_cast<double>(framesSinceLastSound) >= tailFrames)
        return true;
    framesSinceLastSound += numFrames;
    return false;
}

void KelvantoSynth::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputChannelData,
                                                     int numOutputChannels, int numSamples,
                                                     const juce::AudioIODeviceCallbackContext&)
{
    if (numSamples <= 0)
        return;
    juce::AudioBuffer<float> buffer(outputChannelData, numOutputChannels, numSamples);
    incomingMidi.clear();
    midiCollector.removeNextBlockOfMessages(incomingMidi, numSamples);
    addScheduledNotes(incomingMidi, numSamples);
    processBlock(buffer, incomingMidi);
}

void KelvantoSynth::noteOnAt(int midiChannel, int midiNoteNumber, float velocity, int samplesFromNextBlock)
{
    const auto write = scheduledFifo.write(1);
    if (write.blockSize1 + write.blockSize2 == 0)
        return;  // more clicks waiting than any song makes: this one is dropped
    const int index = write.blockSize1 > 0 ? write.startIndex1 : write.startIndex2;
    scheduledQueue[static_cast<size_t>(index)] = {midiChannel, midiNoteNumber, velocity, juce::jmax(0, samplesFromNextBlock)};
}

void KelvantoSynth::addScheduledNotes(juce::MidiBuffer& midi, int numSamples)
{
    {
        const auto read = scheduledFifo.read(scheduledFifo.getNumReady());
        const auto take = [this](int start, int count) {
            for (int i = start; i < start + count && heldNoteCount < scheduledNoteCapacity; ++i)
                heldNotes[static_cast<size_t>(heldNoteCount++)] = scheduledQueue[static_cast<size_t>(i)];
        };
        take(read.startIndex1, read.blockSize1);
        take(read.startIndex2, read.blockSize2);
    }
    int kept = 0;
    for (int i = 0; i < heldNoteCount; ++i) {
        auto scheduled = heldNotes[static_cast<size_t>(i)];
        if (scheduled.samplesFromBlockStart < numSamples) {
            midi.addEvent(juce::MidiMessage::noteOn(scheduled.channel, scheduled.note, scheduled.velocity),
                          scheduled.samplesFromBlockStart);
        } else {
            scheduled.samplesFromBlockStart -= numSamples;
            heldNotes[static_cast<size_t>(kept++)] = scheduled;
        }
    }
    heldNoteCount = kept;
}

void KelvantoSynth::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;
    const auto description = printSoundcardCapabilities(device);
    callListeners([&description](Listener& listener) { listener.handleLogMessage(description); });
    prepareToPlay(device->getCurrentSampleRate());
}

void KelvantoSynth::audioDeviceStopped()
{
}

juce::String KelvantoSynth::printSoundcardCapabilities(juce::AudioIODevice* device) const
{
    juce::StringArray lines;
    lines.add("************** WELCOME TO KELVANTO 2.0.1 ****************");
    lines.add("Device: " + device->getName());
    juce::String rates;
    for (auto rate : device->getAvailableSampleRates())
        rates << "[" << juce::String(rate) << "]";
    lines.add("Available samplerates: " + rates);
    lines.add("Current samplerate: " + juce::String(device->getCurrentSampleRate()));
    lines.add("Bit depth: " + juce::String(device->getCurrentBitDepth()));
    lines.add("Built in output latencty (samples): " + juce::String(device->getOutputLatencyInSamples()));
    lines.add("Current buffer size (samples): " + juce::String(device->getCurrentBufferSizeSamples()));
    lines.add("Available output channels: " + bracketed(device->getOutputChannelNames()));
    lines.add("Available input channels: " + bracketed(device->getInputChannelNames()));
    if (screenMetricsProvider) {
        if (const auto screen = screenMetricsProvider())
            lines.add("Screen width: " + juce::String(screen->width) + " height: " + juce::String(screen->height) +
                      " dpi:" + juce::String(screen->dpi));
    }
    lines.add(juce::String::repeatedString("*", 54));
    return lines.joinIntoString("\r\n");
}

//==============================================================================
// MIDI from the sensor link (MIDI input thread)

void KelvantoSynth::handleIncomingMidiMessage(juce::String deviceName, juce::MidiInput*, const juce::MidiMessage& message)
{
    if (message.isNoteOn()) {
        // Stamped first: the app judges the stroke at this moment, however long the message
        // thread takes to hand it on.
        const double receivedAt = juce::Time::getMillisecondCounterHiRes();
        // A kit's note map is applied here, where the device is known, so that it converts that
        // kit's notes only.
        const int note = message.getNoteNumber();
        const int converted = convertAssignmentNote(deviceName, note);
        if (converted != note && converted >= 0 && converted <= 127) {
            auto mapped = message;
            mapped.setNoteNumber(converted);
            midiCollector.addMessageToQueue(mapped);
        } else {
            midiCollector.addMessageToQueue(message);
        }
        if (note > 0) {
            AsyncMidiEvent event;
            event.type = AsyncMidiEvent::noteOn;
            event.deviceName = deviceName;
            event.channel = message.getChannel();
            event.timestamp = message.getTimeStamp();
            event.receivedAt = receivedAt;
            // The app hears the kit's note as the kit map converts it, so its picture lights the
            // mapped part. While a zone is being assigned it hears the kit's own note instead:
            // that is the note the new mapping must store, also for a pad mapped before.
            event.note = assignmentNote.load() != 0 ? note : converted;
            event.velocity = static_cast<float>(message.getVelocity());
            pushAsyncMidiEvent(std::move(event));
        }
        return;
    }

    midiCollector.addMessageToQueue(message);

    if (message.isController()) {
        AsyncMidiEvent event;
        event.type = AsyncMidiEvent::controller;
        event.deviceName = deviceName;
        event.channel = message.getChannel();
        event.timestamp = message.getTimeStamp();
        event.controllerNumber = message.getControllerNumber();
        event.controllerValue = message.getControllerValue();
        pushAsyncMidiEvent(std::move(event));
        if (message.getControllerNumber() == legacyCheckController && sensorLink != nullptr)
            sensorLink->onCCErrorLegacy(deviceName, message.getControllerValue());
    } else if (message.isSysEx()) {
        if (sensorLink != nullptr)
            sensorLink->handleSysexData(deviceName, message.getSysExData(), message.getSysExDataSize());
    }
}

void KelvantoSynth::handleAvailableMidiDevicesUpdated(const juce::ReferenceCountedArray<MidiDeviceEntry>& devices)
{
    callListeners([&devices](Listener& listener) { listener.handleAvailableMidiDevicesUpdated(devices); });
}

void KelvantoSynth::handleHoverStateChanged(MidiDeviceEntry* device, int hoverValue, int padId)
{
    callListeners([=](Listener& listener) { listener.handleHoverStateChanged(device, hoverValue, padId); });
}

void KelvantoSynth::pushAsyncMidiEvent(AsyncMidiEvent&& event)
{
    bool trigger = false;
    {
        const juce::ScopedLock sl(eventLock);
        midiEvents.push_back(std::move(event));
        if (!asyncUpdatePending) {
            asyncUpdatePending = true;
            trigger = true;
        }
    }
    if (trigger)
        triggerAsyncUpdate();
}

//==============================================================================
// Events on the message thread

void KelvantoSynth::handleAsyncUpdate()
{
    for (;;) {
        AsyncMidiEvent event;
        {
            const juce::ScopedLock sl(eventLock);
            if (midiEvents.empty()) {
                asyncUpdatePending = false;
                return;
            }
            event = std::move(midiEvents.front());
            midiEvents.pop_front();
        }
        deliver(event);
    }
}

void KelvantoSynth::deliver(const AsyncMidiEvent& event)
{
    if (listeners.isEmpty())
        return;

    switch (event.type) {
    case AsyncMidiEvent::hover:
        callListeners(
            [&event](Listener& listener) { listener.handleHoverStateChanged(event.device, event.hoverValue, event.padId); });
        break;
    case AsyncMidiEvent::controller:
        if (event.controllerNumber == hiHatPedalController)
            hiHatPedal.store(event.controllerValue);
        callListeners([&event](Listener& listener) {
            listener.handleControllerMessage(event.deviceName, event.channel, event.controllerNumber, event.controllerValue,
                                             event.timestamp);
        });
        break;
    case AsyncMidiEvent::noteOn: {
        std::optional<juce::String> address;
        if (sensorLink != nullptr)
            address = sensorLink->getDeviceAddress(event.deviceName);
        callListeners([&](Listener& listener) {
            listener.handleNoteOn(address.value_or(juce::String()), event.channel, event.note, event.velocity, event.timestamp,
                                  event.receivedAt);
        });
        break;
    }
    default:
        break;
    }
}

//==============================================================================
// From the sample loader

void KelvantoSynth::handleSamplerSoundLoaded(KelvantoSamplerSound* sound)
{
    if (sound == nullptr)
        return;
    juce::SynthesiserSound::Ptr added(sound);
    // Made playable at the output rate before it joins the sounds, on the loader's thread.
    prepareSoundForOutputRate(*sound, outputRate.load());
    juce::ReferenceCountedArray<juce::SynthesiserSound> released;
    {
        const juce::ScopedLock sl(lock);
        sounds.add(added);
        // Removes nothing; lets go of earlier sounds that no voice plays any more.
        released = takeSounds([](int, juce::SynthesiserSound&) { return false; });
    }
}

void KelvantoSynth::handleDrumkitLoaded(double progress)
{
    callListeners([progress](Listener& listener) { listener.handleDrumkitLoaded(progress); });
}

void KelvantoSynth::handleLogMessage(const juce::String& message)
{
    callListeners([&message](Listener& listener) { listener.handleLogMessage(message); });
}

//==============================================================================
// Notes

void KelvantoSynth::noteOn(int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl(lock);

    // Kit notes arrive already converted (see handleIncomingMidiMessage); the override applies to all
    // and skips the pedal rule. Read once: its writers hold this same lock, so one stroke sees one value.
    const int overrideNote = assignmentNote.load();
    const int mappedNote = overrideNote != 0 ? overrideNote : midiNoteNumber;

    onNoteOnHandleChoke(midiChannel, mappedNote, velocity);
    const int playNote = overrideNote != 0 ? overrideNote : onNoteOnHandleHiHatOpen(midiChannel, mappedNote, velocity);

    auto* sound = chooseSound(playNote, midiChannel, velocity);
    if (sound == nullptr && playNote == halfOpenHiHat)
        sound = chooseSound(openHiHat, midiChannel, velocity);  // the voice still plays note 146
    if (sound == nullptr)
        return;

    auto* voice = findFreeVoice(sound, midiChannel, playNote, false);
    if (voice == nullptr)
        return;  // all voices busy: a stroke never cuts another
    if (auto* samplerVoice = dynamic_cast<KelvantoSynthesiserVoice*>(voice))
        samplerVoice->setVelocity(velocity);
    startVoice(voice, sound, midiChannel, playNote, velocity);
}

void KelvantoSynth::noteOff(int, int, float, bool)
{
    // Every sample plays to its end unless it is choked.
}

KelvantoSamplerSound* KelvantoSynth::chooseSound(int note, int midiChannel, float velocity)
{
    // Two passes over the sounds instead of a candidate list, so that no note-on allocates.
    const auto isCandidate = [&](juce::SynthesiserSound* sound) -> KelvantoSamplerSound* {
        if (!sound->appliesToNote(note) || !sound->appliesToChannel(midiChannel))
            return nullptr;
        auto* samplerSound = dynamic_cast<KelvantoSamplerSound*>(sound);
        return samplerSound != nullptr && samplerSound->appliesToVelocity(velocity) ? samplerSound : nullptr;
    };

    int count = 0;
    for (auto* sound : sounds)
        if (isCandidate(sound) != nullptr)
            ++count;
    if (count == 0)
        return nullptr;

    int chosen = count > 1 ? random.nextInt(count) : 0;
    for (auto* sound : sounds)
        if (auto* candidate = isCandidate(sound); candidate != nullptr && chosen-- == 0)
            return candidate;
    return nullptr;
}

void KelvantoSynth::onNoteOnHandleChoke(int, int note, float)
{
    if (note == closedHiHat || note == pedalHiHat) {
        chokeNote(openHiHat, 100.0f, true);
        chokeNote(halfOpenHiHat, 100.0f, true);
    }
}

void KelvantoSynth::chokeNote(int note, float value, bool shouldChoke)
{
    const juce::ScopedLock sl(lock);
    for (auto* voice : voices)
        if (auto* samplerVoice = dynamic_cast<KelvantoSynthesiserVoice*>(voice);
            samplerVoice != nullptr && samplerVoice->getNote() == note)
            samplerVoice->choke(value, shouldChoke);
}

int KelvantoSynth::onNoteOnHandleHiHatOpen(int, int note, float)
{
    // With a kit's assignments loaded, its open hi-hat follows the pedal as well.
    const bool followsPedal = note == closedHiHat || (assignmentsLoaded.load() && note == openHiHat);
    return followsPedal ? hiHatForPedal(hiHatPedal.load()) : note;
}

int KelvantoSynth::handleHihat(int midiChannel, int note, float velocity)
{
    if (note != closedHiHat)
        return 0;
    noteOn(midiChannel, openHiHat, velocity);
    noteOn(midiChannel, halfOpenHiHat, velocity);
    return closedHiHat;
}

//==============================================================================
// Settings

void KelvantoSynth::setReverbDryWet(float mix)
{
    // One non-finite block would leave the reverb's state non-finite for good.
    if (!std::isfinite(mix))
        return;
    const juce::ScopedLock sl(lock);
    reverbEnabled = mix > 0.0f;
    reverbParameters.roomSize = reverbRoomSize;
    reverbParameters.damping = reverbDamping;
    reverbParameters.wetLevel = mix;
    reverbParameters.dryLevel = 1.0f - mix;
    reverb.setParameters(reverbParameters);
}

void KelvantoSynth::setGainMaster(float gain)
{
    const juce::ScopedLock sl(lock);
    masterGain = gain;
}

void KelvantoSynth::setGainOnNote(float gain, int note)
{
    const juce::ScopedLock sl(lock);
    noteLevels.setGain(note, gain);
}

void KelvantoSynth::setPanOnNote(float pan, int note)
{
    const juce::ScopedLock sl(lock);
    noteLevels.setPan(note, pan);
}

float KelvantoSynth::getGainLevel(int note) const
{
    const juce::ScopedLock sl(lock);
    return noteLevels.getGain(note);
}

float KelvantoSynth::getPanLevel(int note) const
{
    const juce::ScopedLock sl(lock);
    return noteLevels.getPan(note);
}

//==============================================================================
// Assignments

void KelvantoSynth::setAssignmentNote(int note)
{
    const juce::ScopedLock sl(lock);
    assignmentNote.store(note);
}

void KelvantoSynth::setAssignmentList(Assignment::List list)
{
    {
        const juce::ScopedLock sl(assignmentLock);
        assignmentList.swapWith(list);
        assignmentsLoaded.store(!assignmentList.isEmpty());
    }
    // The old list is released here, outside the lock.
}

int KelvantoSynth::convertAssignmentNote(const juce::String& deviceName, int note) const
{
    const juce::ScopedLock sl(assignmentLock);
    for (const auto* assignment : assignmentList) {
        if (assignment->midiNote != note || assignment->deviceName != deviceName)
            continue;
        if (const int drumNote = Assignment::drumNoteForZone(assignment->partId); drumNote >= 0)
            return drumNote;
    }
    return note;
}

//==============================================================================
// Sound list

juce::ReferenceCountedArray<juce::SynthesiserSound>
KelvantoSynth::takeSounds(const std::function<bool(int, juce::SynthesiserSound&)>& shouldRemove)
{
    const auto isPlaying = [this](juce::SynthesiserSound* sound) {
        for (auto* voice : voices)
            if (voice->getCurrentlyPlayingSound().get() == sound)
                return true;
        return false;
    };

    juce::ReferenceCountedArray<juce::SynthesiserSound> released;
    for (int i = sounds.size(); --i >= 0;) {
        auto* sound = sounds.getObjectPointerUnchecked(i);
        if (!shouldRemove(i, *sound))
            continue;
        (isPlaying(sound) ? retiredSounds : released).add(sound);
        sounds.remove(i);
    }
    // Sounds that were removed earlier and that no voice plays any more can go now.
    for (int i = retiredSounds.size(); --i >= 0;) {
        if (!isPlaying(retiredSounds.getObjectPointerUnchecked(i))) {
            released.add(retiredSounds.getObjectPointerUnchecked(i));
            retiredSounds.remove(i);
        }
    }
    return released;
}

bool KelvantoSynth::isInstrumentLoaded(const juce::String& id) const
{
    const juce::ScopedLock sl(lock);
    for (auto* sound : sounds)
        if (auto* samplerSound = dynamic_cast<KelvantoSamplerSound*>(sound);
            samplerSound != nullptr && samplerSound->getId().equalsIgnoreCase(id))
            return true;
    return false;
}

void KelvantoSynth::removeInstrument(const juce::String& id)
{
    juce::ReferenceCountedArray<juce::SynthesiserSound> released;
    const juce::ScopedLock sl(lock);
    released = takeSounds([&id](int, juce::SynthesiserSound& sound) {
        auto* samplerSound = dynamic_cast<KelvantoSamplerSound*>(&sound);
        return samplerSound != nullptr && samplerSound->getId().equalsIgnoreCase(id);
    });
}

void KelvantoSynth::removeLoadedSound(int index)
{
    juce::ReferenceCountedArray<juce::SynthesiserSound> released;
    const juce::ScopedLock sl(lock);
    released = takeSounds([index](int i, juce::SynthesiserSound&) { return i == index; });
}

void KelvantoSynth::clearDrumkit()
{
    clearSounds();
}

void KelvantoSynth::clearSounds()
{
    juce::ReferenceCountedArray<juce::SynthesiserSound> released;
    const juce::ScopedLock sl(lock);
    released = takeSounds([](int, juce::SynthesiserSound&) { return true; });
}

//==============================================================================
// Messages to devices

void KelvantoSynth::sendCC(const juce::String& deviceName, int midiChannel, int controller, int value)
{
    if (sensorLink != nullptr)
        sensorLink->sendMessageNow(deviceName, juce::MidiMessage::controllerEvent(midiChannel, controller, value));
}

void KelvantoSynth::sendDebug(const juce::String& deviceName, juce::uint32 code, juce::uint32 value)
{
    if (sensorLink != nullptr)
        sensorLink->sendDebug(deviceName, code, value);
}
