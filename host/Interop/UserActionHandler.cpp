#include "Interop/UserActionHandler.h"

UserActionHandler::UserActionHandler()
{
    sender = std::make_unique<KelvantoInteropSender>();
    listeners.addIfNotAlreadyThere(sender.get());

    deviceManager = std::make_unique<juce::AudioDeviceManager>();
    juce::AudioDeviceManager::AudioDeviceSetup preferred;
    preferred.sampleRate = 44100.0;
    const auto error = deviceManager->initialise(0, 2, nullptr, true, {}, &preferred);
    if (error.isNotEmpty())
        juce::Logger::writeToLog("audio output not opened: " + error);
}

UserActionHandler::~UserActionHandler()
{
    stopTimer();
    deviceManager->closeAudioDevice();
}

template <typename Call>
void UserActionHandler::forEachListener(Call call)
{
    // Last added first; the size is read again before each step.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            call(*listeners.getUnchecked(i));
}

void UserActionHandler::stopRequestingDevices()
{
    // Until the sensor link is built, no MIDI device is ever listed.
    sender->handleDevicesEmpty();
}

void UserActionHandler::requestSensors()
{
    if (!isTimerRunning())
        startTimer(devicePollIntervalMs);
}

void UserActionHandler::performHandshake() {}

void UserActionHandler::timerCallback() { stopRequestingDevices(); }

void UserActionHandler::setupDrumKit(const juce::String&) {}
void UserActionHandler::setupDrumKit(const juce::String&, const juce::String&) {}
void UserActionHandler::setReverbDryWet(float) {}
void UserActionHandler::loadMidiFile(juce::MemoryBlock) {}
void UserActionHandler::loadMusicFiles(juce::MemoryBlock, juce::MemoryBlock) {}
void UserActionHandler::playSong() {}
void UserActionHandler::pauseSong() {}
void UserActionHandler::stopSong() {}
void UserActionHandler::warmup() {}
void UserActionHandler::endWarmup() {}
void UserActionHandler::sendAssignmentStarted(int) {}
void UserActionHandler::sendAssignmentStopped() {}
void UserActionHandler::sendDrumKitAssignment(const juce::String&) {}
void UserActionHandler::setSongPosition(double) {}
void UserActionHandler::setSongSection(double, double) {}
void UserActionHandler::setVolume(int, double) {}
void UserActionHandler::setPlaybackSpeed(double) {}
void UserActionHandler::setSensorPlacement(bool, const juce::String&) {}
void UserActionHandler::prepareRecording() {}
void UserActionHandler::startRecording() {}
void UserActionHandler::stopRecording() {}
void UserActionHandler::playNote(int) {}
void UserActionHandler::loadInstruments(const juce::String&) {}

void UserActionHandler::startSendingMidi()
{
    forEachListener([](UserActionHandlerListener& l) { l.startSendingMidi(); });
}

void UserActionHandler::addMidiData(int index, double start, double duration, int note, int velocity)
{
    forEachListener([&](UserActionHandlerListener& l) { l.addMidiData(index, start, duration, note, velocity); });
}

void UserActionHandler::addTimeSignatures(double, const std::vector<TimeSignatureEvent>& events)
{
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

void UserActionHandler::sendBpmTempo(double bpm)
{
    forEachListener([&](UserActionHandlerListener& l) { l.sendBpmTempo(bpm); });
}

void UserActionHandler::sentAllMidi()
{
    forEachListener([](UserActionHandlerListener& l) { l.sentAllMidi(); });
}

void UserActionHandler::musicTimeUpdated(double position, double total, double sectionPosition, double sectionDuration)
{
    forEachListener([&](UserActionHandlerListener& l) { l.musicTimeUpdated(position, total, sectionPosition, sectionDuration); });
}
