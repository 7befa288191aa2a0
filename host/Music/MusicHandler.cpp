#include "Music/MusicHandler.h"
#include "runtime/Log.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace {

constexpr int songTrackChannels = 2;

double usablePosition(double seconds)
{
    return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

}  // namespace

// A stable audio device callback for one track: it renders whichever player the handler has
// installed, or silence. A player can thus be replaced or freed while the callback stays
// registered with the device, and setPlayer returns only once the audio thread has left the
// previous player.
class MusicHandler::TrackSlot : public juce::AudioIODeviceCallback {
public:
    void setPlayer(KelvantoAudioPlayer* player)
    {
        const juce::ScopedLock lock(lock_);
        if (player != nullptr && device_ != nullptr) {
            // Prepared for the running device, but stopped until the next play.
            player->getAudioCallback()->audioDeviceAboutToStart(device_);
            player->pause();
        }
        player_ = player;
    }

    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext& context) override
    {
        const juce::ScopedLock lock(lock_);
        if (player_ != nullptr) {
            player_->getAudioCallback()->audioDeviceIOCallbackWithContext(inputs, numInputs, outputs, numOutputs, numSamples,
                                                                          context);
            return;
        }
        for (int channel = 0; channel < numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                juce::FloatVectorOperations::clear(outputs[channel], numSamples);
    }

    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        const juce::ScopedLock lock(lock_);
        device_ = device;
        if (player_ != nullptr)
            player_->getAudioCallback()->audioDeviceAboutToStart(device);
    }

    void audioDeviceStopped() override
    {
        const juce::ScopedLock lock(lock_);
        if (player_ != nullptr)
            player_->getAudioCallback()->audioDeviceStopped();
        device_ = nullptr;
    }

private:
    juce::CriticalSection lock_;
    KelvantoAudioPlayer* player_ = nullptr;
    juce::AudioIODevice* device_ = nullptr;
};

template <typename Operation> void MusicHandler::forEachPlayer(Operation&& operation)
{
    for (auto* player : {vocal_.get(), instrumental_.get()})
        if (player != nullptr)
            operation(*player);
}

MusicHandler::MusicHandler()
    : juce::Thread("musicLoader"),
      metronome_(std::make_unique<Metronome>()),
      instrumentalSlot_(std::make_unique<TrackSlot>()),
      vocalSlot_(std::make_unique<TrackSlot>())
{
}

MusicHandler::~MusicHandler()
{
    // Opening a track cannot be interrupted; it ends on its own.
    signalThreadShouldExit();
    stopThread(-1);
    stopTimer();
    stopSong();
}

void MusicHandler::loadMusicFiles(const void* vocalData, int vocalLength, const void* instrumentalData, int instrumentalLength)
{
    juce::MemoryBlock vocal, instrumental;
    if (vocalData != nullptr && vocalLength > 0)
        vocal.append(vocalData, static_cast<size_t>(vocalLength));
    if (instrumentalData != nullptr && instrumentalLength > 0)
        instrumental.append(instrumentalData, static_cast<size_t>(instrumentalLength));
    loadMusicFiles(std::move(vocal), std::move(instrumental));
}

void MusicHandler::loadMusicFiles(juce::MemoryBlock vocal, juce::MemoryBlock instrumental)
{
    Music song{std::move(vocal), std::move(instrumental)};
    if (queue_.push(std::move(song))) {
        // A loader that found the queue empty may still be returning.
        waitForThreadToExit(-1);
        startThread();
    }
}

void MusicHandler::run()
{
    while (!threadShouldExit()) {
        auto song = queue_.pop();
        if (!song)
            return;
        openSong(*song);
    }
    queue_.stopDraining();
}

void MusicHandler::openSong(Music& song)
{
    auto instrumental = openTrack(std::move(song.instrumental), "instrumental");
    if (instrumental == nullptr)
        return;
    std::unique_ptr<KelvantoAudioPlayer> vocal;
    if (song.vocal.getSize() > 0)
        vocal = openTrack(std::move(song.vocal), "vocal");
    installSong(std::move(instrumental), std::move(vocal));
}

// Reading once past the end makes the MP3 decoder walk every frame of the stream and note where
// each lies, so its table of frame positions is complete before the player gets it: growing it
// later would allocate on the audio thread, while the samples are decoded as the player reads them.
void MusicHandler::indexAllFrames(juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> scratch(static_cast<int>(juce::jmax(1u, reader.numChannels)), 1);
    constexpr juce::int64 pastTheLastFrame = 1 << 20;
    reader.read(&scratch, 0, 1, reader.lengthInSamples + pastTheLastFrame, true, true);
}

std::unique_ptr<KelvantoAudioPlayer> MusicHandler::openTrack(juce::MemoryBlock&& bytes, const char* name)
{
    const auto size = bytes.getSize();
    auto* stream = new juce::MemoryInputStream(std::move(bytes));
    juce::MP3AudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(stream, true));
    if (reader == nullptr) {
        kelvanto::log::warning("musicLoader: the song's " + juce::String(name) + " track (" + juce::String(size) +
                               " bytes) is not a readable MP3 stream; it is not played");
        return nullptr;
    }
    indexAllFrames(*reader);
    return std::make_unique<KelvantoAudioPlayer>(reader.release(), true, songTrackChannels);
}

// The new players become visible whole, under the player lock; the players they replace stop
// and are freed after the track slots have let go of them.
void MusicHandler::installSong(std::unique_ptr<KelvantoAudioPlayer> instrumental, std::unique_ptr<KelvantoAudioPlayer> vocal)
{
    std::unique_ptr<KelvantoAudioPlayer> replacedInstrumental, replacedVocal;
    {
        const juce::ScopedLock lock(playerLock_);
        if (instrumental_ != nullptr) {
            stopTimer();
            metronome_->stopMetronome();
        }
        // The clicks follow the instrumental track.
        instrumental->addListener(metronome_.get());
        metronome_->setPosition(0.0);
        instrumentalSlot_->setPlayer(instrumental.get());
        vocalSlot_->setPlayer(vocal.get());
        replacedInstrumental = std::move(instrumental_);
        replacedVocal = std::move(vocal_);
        instrumental_ = std::move(instrumental);
        vocal_ = std::move(vocal);
    }
    replacedVocal.reset();
    replacedInstrumental.reset();
    sendSongPosition();
}

juce::Array<juce::AudioIODeviceCallback*> MusicHandler::getAudioCallbacks()
{
    const juce::ScopedLock lock(playerLock_);
    juce::Array<juce::AudioIODeviceCallback*> callbacks;
    if (instrumental_ != nullptr) {
        callbacks.add(instrumentalSlot_.get());
        if (vocal_ != nullptr)
            callbacks.add(vocalSlot_.get());
    }
    return callbacks;
}

void MusicHandler::playSong()
{
    {
        const juce::ScopedLock lock(playerLock_);
        if (instrumental_ == nullptr)
            return;
        metronome_->setSongDuration(instrumental_->getTotalDuration());
        metronome_->createMetronomeTimestamps();
        // The metronome first offers the click at the start position; the tracks then announce
        // their start one block ahead, so that the click starts on the track's first sample.
        metronome_->startMetronome();
        forEachPlayer([](KelvantoAudioPlayer& player) { player.playAnnounced(); });
        startTimer(positionReportIntervalMs);
    }
    sendSongPositionNowAndWhenHeard();
}

void MusicHandler::pauseSong()
{
    const juce::ScopedLock lock(playerLock_);
    forEachPlayer([](KelvantoAudioPlayer& player) { player.pause(); });
    metronome_->pauseMetronome();
    if (instrumental_ != nullptr)
        metronome_->setPosition(instrumental_->getCurrentPosition());
    stopTimer();
}

void MusicHandler::stopSong()
{
    std::unique_ptr<KelvantoAudioPlayer> instrumental, vocal;
    {
        const juce::ScopedLock lock(playerLock_);
        forEachPlayer([](KelvantoAudioPlayer& player) { player.stop(); });
        metronome_->stopMetronome();
        stopTimer();
        instrumentalSlot_->setPlayer(nullptr);
        vocalSlot_->setPlayer(nullptr);
        instrumental = std::move(instrumental_);
        vocal = std::move(vocal_);
    }
    vocal.reset();
    instrumental.reset();
}

double MusicHandler::getSongPosition()
{
    const juce::ScopedLock lock(playerLock_);
    return instrumental_ != nullptr ? instrumental_->getCurrentPosition() : 0.0;
}

void MusicHandler::setSongPosition(double seconds)
{
    {
        const juce::ScopedLock lock(playerLock_);
        if (instrumental_ == nullptr)
            return;
        const double position = usablePosition(seconds);
        forEachPlayer([position](KelvantoAudioPlayer& player) { player.setPosition(position); });
        metronome_->setPosition(position);
    }
    sendSongPositionNowAndWhenHeard();
}

void MusicHandler::setSongSection(double start, double duration)
{
    {
        const juce::ScopedLock lock(playerLock_);
        if (instrumental_ == nullptr)
            return;
        if (start == 0.0 && duration == 0.0) {
            forEachPlayer([](KelvantoAudioPlayer& player) { player.removeSection(); });
            metronome_->removeSection();
        } else {
            const double position = usablePosition(start);
            forEachPlayer([position, duration](KelvantoAudioPlayer& player) {
                player.setSectionPosition(position);
                player.setSectionDuration(duration);
            });
            metronome_->setSectionPosition(position);
            metronome_->setSectionDuration(instrumental_->getSectionDuration());
        }
    }
    sendSongPositionNowAndWhenHeard();
}

void MusicHandler::warmup()
{
    const juce::ScopedLock lock(playerLock_);
    forEachPlayer([](KelvantoAudioPlayer& player) { player.warmup(); });
}

void MusicHandler::setPlaybackSpeed(double ratio)
{
    const juce::ScopedLock lock(playerLock_);
    forEachPlayer([ratio](KelvantoAudioPlayer& player) { player.setUserResamplingRatio(ratio); });
    metronome_->setUserResamplingRatio(ratio);
}

void MusicHandler::setVolume(int type, double gain)
{
    if (!std::isfinite(gain))
        return;
    const juce::ScopedLock lock(playerLock_);
    if (type == instrumentalVolume && instrumental_ != nullptr)
        instrumental_->setGain(gain);
    else if (type == vocalVolume && vocal_ != nullptr)
        vocal_->setGain(gain);
}

void MusicHandler::setTimeSignatures(juce::Array<MidiHandler::TimeSignatureEvent> timeSignatures)
{
    metronome_->setTimeSignatures(std::move(timeSignatures));
}

void MusicHandler::setBpm(double bpm)
{
    metronome_->setBpm(bpm);
}

void MusicHandler::addMetronomeListener(Metronome::MetronomeListener* listener)
{
    metronome_->addListener(listener);
}

void MusicHandler::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners_.add(listener);
}

void MusicHandler::removeListener(Listener* listener)
{
    if (listener != nullptr)
        listeners_.remove(listener);
}

// While a started or moved track is not heard yet, the timer looks at it often; the report once
// it is heard (or, on a device that does not play it, after the usual interval) returns the
// timer to its interval.
void MusicHandler::timerCallback()
{
    if (awaitingSound_) {
        bool heard;
        {
            const juce::ScopedLock lock(playerLock_);
            heard = instrumental_ == nullptr || instrumental_->isSounding();
        }
        if (!heard && juce::Time::getMillisecondCounterHiRes() - awaitingSoundSince_ < positionReportIntervalMs)
            return;
        awaitingSound_ = false;
        startTimer(positionReportIntervalMs);
    }
    sendSongPosition();
}

// The app sets its clock by each report and runs it on from there; a report made before the
// device plays the new position would set it ahead of what is heard until the next report.
void MusicHandler::sendSongPositionNowAndWhenHeard()
{
    sendSongPosition();
    if (!isTimerRunning())
        return;
    awaitingSound_ = true;
    awaitingSoundSince_ = juce::Time::getMillisecondCounterHiRes();
    startTimer(soundCheckIntervalMs);
}

// While the song plays, the position is that of the audio sounding at the moment of the report,
// not the track's read position, which runs up to a block ahead of it, and the report carries the
// moment it is heard: the app runs its clock on from that pair, however late the report reaches
// it. Once the song has reached its end, the report carries the duration as the position and the
// reports stop until the next play; the players keep running, silent, until paused.
void MusicHandler::sendSongPosition()
{
    double position, total, sectionPosition, sectionDuration;
    std::optional<double> heardAt;
    {
        const juce::ScopedLock lock(playerLock_);
        if (instrumental_ == nullptr)
            return;
        const auto heard = instrumental_->getHeardPosition();
        position = heard.seconds;
        heardAt = heard.heardAtMilliseconds;
        total = instrumental_->getTotalDuration();
        sectionPosition = instrumental_->getSectionPosition();
        sectionDuration = instrumental_->getSectionDuration();
    }
    if (listeners_.isEmpty())
        return;
    const bool ended = !(position < total);
    // The end is not a moment of the audio: the duration is reported without one.
    if (ended)
        heardAt.reset();
    listeners_.call([&](Listener& listener) {
        listener.musicTimeUpdated(ended ? total : position, total, sectionPosition, sectionDuration, heardAt);
    });
    if (ended)
        stopTimer();
}
