/*
 * Builds and wires the audio engine, then passes each command to the part that carries it out.
 * Sound reaches the device manager through the synth's callback, registered from construction to
 * destruction, and through the song players' callbacks, registered only for playing or warming up.
 * Song data runs the other way: the music and MIDI handlers call this object as their listener,
 * and it relays to its own listeners, the sender among them. A timer polls the sensors once it is
 * asked for.
 */
#include "Interop/UserActionHandler.h"

#include "Interop/JackMessageLog.h"
#include "runtime/Log.h"
#include "Synth/Assignment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace {

// Looks for the message manager without creating one, so asking for the screen does not start
// JUCE's message handling as a side effect. Without a manager or a primary display there are no
// metrics.
std::optional<KelvantoSynth::ScreenMetrics> primaryScreen()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return std::nullopt;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;
    return KelvantoSynth::ScreenMetrics{display->totalArea.getWidth(), display->totalArea.getHeight(), display->dpi};
}

}  // namespace

// The order matters: the sender, recorder and sensor link exist before the synth is given pointers
// to them, and the synth has all of them before initialize runs. The loader and the music handler
// come later because they take the synth as a listener.
UserActionHandler::UserActionHandler()
    : deviceHandler(*MidiDeviceHandler::getInstance())
{
    sender = std::make_unique<KelvantoInteropSender>();

    recorder = std::make_unique<Recorder>();
    recorder->initialize();

    sensorLink = std::make_unique<DeviceHandlerSensorLink>(deviceHandler);
    synth = std::make_unique<KelvantoSynth>();
    synth->addListener(sender.get());
    synth->setRecorder(recorder.get());
    synth->setSensorLink(sensorLink.get());
    synth->setScreenMetricsProvider(primaryScreen);
    synth->initialize();

    drumKitConfigurator = std::make_unique<DrumKitConfigurator>();

    sampleLoader = new SampleLoader();
    sampleLoader->addListener(synth.get());

    musicHandler = std::make_unique<MusicHandler>();
    musicHandler->addListener(this);
    musicHandler->addMetronomeListener(synth.get());

    midiHandler = std::make_unique<MidiHandler>();
    midiHandler->addListener(this);

    listeners.addIfNotAlreadyThere(sender.get());

    jackMessageLog::routeToProgramLog();
    deviceManager = std::make_unique<juce::AudioDeviceManager>();
    juce::AudioDeviceManager::AudioDeviceSetup preferred;
    preferred.sampleRate = KelvantoSynth::preferredSampleRate;
    // Asks for no inputs, two outputs and no saved state; true lets JUCE fall back to a default
    // device. The sample rate is only a preference, so later code reads the real one from the
    // device.
    const auto error = deviceManager->initialise(0, 2, nullptr, true, {}, &preferred);
    jackMessageLog::routeToProgramLog();
    reportAudioOutput(deviceManager->getCurrentAudioDevice(), error);
    // Done even when no device opened: the manager keeps the callback and uses it should a device
    // start later.
    deviceManager->addAudioCallback(synth.get());
}

// The device decides, not the error text: with a device present an error is not reported. Without
// one, an empty error is replaced, so that the log and the app get a reason in words.
void UserActionHandler::reportAudioOutput(juce::AudioIODevice* device, const juce::String& error)
{
    if (device != nullptr) {
        kelvanto::log::info("audio output: " + describeAudioOutput(*device));
        return;
    }
    const auto reason = error.isNotEmpty() ? error : juce::String("no audio device was found");
    kelvanto::log::error("no audio output could be opened (" + reason + "): no sound can play");
    sender->audioOutputUnavailable(reason);
}

juce::String UserActionHandler::describeAudioOutput(juce::AudioIODevice& device)
{
    return device.getTypeName() + " device \"" + device.getName() + "\", " +
        juce::String(juce::roundToInt(device.getCurrentSampleRate())) + " Hz, blocks of " +
        juce::String(device.getCurrentBufferSizeSamples()) + " frames";
}

UserActionHandler::~UserActionHandler()
{
    // The loader threads call back into this owner, whose listener list goes before the loaders
    // are joined; once removed, no call of theirs can still be running or start.
    midiHandler->removeListener(this);
    musicHandler->removeListener(this);
    stopTimer();
    // The players and the synth leave the device while they still exist; the members are destroyed
    // only after this body has run.
    removeSongCallbacks();
    deviceManager->removeAudioCallback(synth.get());
    deviceManager->closeAudioDevice();
}

// With three listeners the indices run 2, 1, 0. If the first call shrinks the list to one entry,
// index 1 is skipped and index 0 is still called.
template <typename Call> void UserActionHandler::forEachListener(Call call)
{
    // Last added first; the size is read again before each step.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            call(*listeners.getUnchecked(i));
}

// Reports that no MIDI device is connected and leaves the poll timer as it is. timerCallback also
// calls it after each poll, so the event repeats while nothing is connected.
void UserActionHandler::stopRequestingDevices()
{
    if (deviceHandler.getConnectedMidiDevices().isEmpty())
        sender->handleDevicesEmpty();
}

// Starting a running timer would begin its interval anew, so frequent requests could keep putting
// off the next poll.
void UserActionHandler::requestSensors()
{
    if (!isTimerRunning())
        startTimer(devicePollIntervalMs);
}

void UserActionHandler::performHandshake()
{
    deviceHandler.connectAvailableDevices();
}

void UserActionHandler::timerCallback()
{
    deviceHandler.pollSensor();
    stopRequestingDevices();
}

void UserActionHandler::setupDrumKit(const juce::String& pads)
{
    drumKitConfigurator->setupDrumKit(pads, {});
}

void UserActionHandler::setupDrumKit(const juce::String& pads, const juce::String& address)
{
    drumKitConfigurator->setupDrumKit(pads, address);
}

void UserActionHandler::setReverbDryWet(float wet)
{
    synth->setReverbDryWet(wet);
}

void UserActionHandler::setSensorPlacement(bool isFoot, const juce::String& address)
{
    deviceHandler.setSensorPlacement(isFoot, address);
}

// Sounds the note on the metronome's click channel, at a fixed velocity of 0.7.
void UserActionHandler::playNote(int note)
{
    synth->noteOn(Metronome::clickChannel, note, 0.7f);
}

void UserActionHandler::loadMidiFile(juce::MemoryBlock data)
{
    midiHandler->loadMidiFile(std::move(data));
}

void UserActionHandler::loadMusicFiles(juce::MemoryBlock optionalTrack, juce::MemoryBlock mainTrack)
{
    musicHandler->loadMusicFiles(std::move(optionalTrack), std::move(mainTrack));
}

void UserActionHandler::addSongCallbacks()
{
    if (songCallbacksAdded)
        return;
    // Before the first song has loaded there is nothing to register; the next play tries again.
    songCallbacks = musicHandler->getAudioCallbacks();
    if (songCallbacks.isEmpty())
        return;
    // The flag keeps a second play, or a play after a warm-up, from registering the callbacks
    // twice.
    songCallbacksAdded = true;
    for (auto* callback : songCallbacks)
        deviceManager->addAudioCallback(callback);
}

// Works from the list saved at registration instead of asking the music handler again, so exactly
// what was added is removed. The flag makes repeated calls harmless, as when a stop follows a
// pause.
void UserActionHandler::removeSongCallbacks()
{
    if (!songCallbacksAdded)
        return;
    songCallbacksAdded = false;
    for (auto* callback : songCallbacks)
        deviceManager->removeAudioCallback(callback);
    songCallbacks.clear();
}

void UserActionHandler::playSong()
{
    // The players start before the device renders them, so the click on the start position
    // cannot be passed over by a block rendered in between.
    musicHandler->playSong();
    addSongCallbacks();
}

void UserActionHandler::pauseSong()
{
    musicHandler->pauseSong();
    removeSongCallbacks();
}

// Unlike in pauseSong, the players leave the device before they are told to stop, so the device
// renders no block of theirs during the stop. The metronome gain then stays at zero until it is
// set again, for instance by setVolume.
void UserActionHandler::stopSong()
{
    removeSongCallbacks();
    musicHandler->stopSong();
    setMetronomeGain(0.0f);
}

// At position zero there is nothing to warm up, and the players stay off the device.
void UserActionHandler::warmup()
{
    if (musicHandler->getSongPosition() <= 0.0)
        return;
    // Muted first, so no block of the warm-up can be heard.
    musicHandler->warmup();
    addSongCallbacks();
}

void UserActionHandler::endWarmup()
{
    removeSongCallbacks();
}

void UserActionHandler::setSongPosition(double seconds)
{
    musicHandler->setSongPosition(seconds);
}

void UserActionHandler::setSongSection(double start, double duration)
{
    musicHandler->setSongSection(start, duration);
}

void UserActionHandler::setPlaybackSpeed(double ratio)
{
    musicHandler->setPlaybackSpeed(ratio);
}

// Plain and accented beats are separate notes of the synth, so both need the gain; setting one
// alone would leave the other at its old loudness.
void UserActionHandler::setMetronomeGain(float gain)
{
    synth->setGainOnNote(gain, Metronome::beatNote);
    synth->setGainOnNote(gain, Metronome::accentedBeatNote);
}

void UserActionHandler::setVolume(int type, double gain)
{
    // A gain that is not a number would reach every later block of the mix.
    if (!std::isfinite(gain))
        return;
    // The metronome's clicks are notes of the synth, so their gain goes there; other types are
    // left to the music handler.
    if (type == metronomeVolumeType)
        setMetronomeGain(static_cast<float>(gain));
    else
        musicHandler->setVolume(type, gain);
}

void UserActionHandler::sendAssignmentStarted(int note)
{
    synth->setAssignmentNote(note);
}

// Note 0 stands for no assignment, so sendAssignmentStarted(0) has the same effect.
void UserActionHandler::sendAssignmentStopped()
{
    synth->setAssignmentNote(0);
}

void UserActionHandler::sendDrumKitAssignment(const juce::String& assignments)
{
    synth->setAssignmentList(Assignment::listFromJson(assignments));
}

void UserActionHandler::loadInstruments(const juce::String& instruments)
{
    // The loaded sounds are dropped at the moment the new list takes over, so that no sound of
    // the old kit can arrive after the drop.
    sampleLoader->loadInstruments(instruments, [synth = synth.get()] { synth->clearSounds(); });
}

void UserActionHandler::prepareRecording()
{
    // The rate is read at each preparation because the device may run at another rate than the
    // preferred one. Without a device the recorder is given no new rate.
    if (auto* device = deviceManager->getCurrentAudioDevice())
        recorder->setSampleRate(device->getCurrentSampleRate());
    recorder->prepareRecording();
}

void UserActionHandler::startRecording()
{
    recorder->startRecording();
}

void UserActionHandler::stopRecording()
{
    sender->stoppedAudioRecording(recorder->stopRecording());
}

void UserActionHandler::startSendingMidi()
{
    forEachListener([](UserActionHandlerListener& l) { l.startSendingMidi(); });
}

void UserActionHandler::addMidiData(int index, double start, double duration, int note, int velocity)
{
    forEachListener([&](UserActionHandlerListener& l) { l.addMidiData(index, start, duration, note, velocity); });
}

void UserActionHandler::addTimeSignatures(double bpm, juce::Array<TimeSignatureEvent> events)
{
    // The music handler gets its data before the relay, which takes at least 100 ms for each
    // listener: two pauses of 50 ms.
    musicHandler->setTimeSignatures(events);
    musicHandler->setBpm(bpm);
    // The app library applies the signatures between the two pauses; the pauses block only the
    // reader's own thread.
    forEachListener([&](UserActionHandlerListener& l) {
        l.startSendingTimeSignatures();
        juce::Time::waitForMillisecondCounter(juce::Time::getMillisecondCounter() + timeSignaturePauseMs);
        for (const auto& event : events)
            l.addedTimeSignature(event);
        juce::Time::waitForMillisecondCounter(juce::Time::getMillisecondCounter() + timeSignaturePauseMs);
        l.timeSignaturesSent();
    });
}

// Only relays the tempo; the music handler's own tempo is set in addTimeSignatures.
void UserActionHandler::sendBpmTempo(double bpm)
{
    forEachListener([&](UserActionHandlerListener& l) { l.sendBpmTempo(bpm); });
}

void UserActionHandler::sentAllMidi()
{
    forEachListener([](UserActionHandlerListener& l) { l.sentAllMidi(); });
}

// Passes heardAt on even when it is absent; the sender then leaves it out of the message.
void UserActionHandler::musicTimeUpdated(double position, double total, double sectionPosition, double sectionDuration,
                                         std::optional<double> heardAt)
{
    forEachListener(
        [&](UserActionHandlerListener& l) { l.musicTimeUpdated(position, total, sectionPosition, sectionDuration, heardAt); });
}
