#pragma once
// Owns the audio of the song being played along to: the instrumental track, an optional vocal
// track and the metronome. Opens the tracks on its loader thread ("musicLoader"), carries out
// the transport commands on both tracks and the metronome, and reports the song position
// every 200 ms while the song plays, and once more as soon as a started or moved track is heard.

#include "Music/KelvantoAudioPlayer.h"
#include "Music/LoaderQueue.h"
#include "Music/Metronome.h"
#include "Music/MidiHandler.h"
#include "runtime/HostContract.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <optional>

class MusicHandler : public juce::ReferenceCountedObject, public juce::Thread, public juce::Timer {
public:
    // One queued song: copies of its tracks' MP3 bytes.
    struct Music {
        juce::MemoryBlock vocal;  // empty when the song has no vocal track
        juce::MemoryBlock instrumental;
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        // Seconds: the instrumental track's position (while it plays, that of the audio sounding
        // at the moment of the report) and duration, and its section's start and duration (both
        // 0 without a section). At the end, the position is the duration. `heardAt`: while the
        // track sounds, the moment the reported position is heard, in milliseconds of the
        // monotonic clock, stamped from the audio thread's last block; none when nothing sounds
        // (stopped, paused, or started or moved and not heard yet).
        virtual void musicTimeUpdated(double position, double total, double sectionPosition, double sectionDuration,
                                      std::optional<double> heardAt) = 0;
    };

    static constexpr int positionReportIntervalMs = 200;
    // How often a started or moved track is looked at until the device plays it.
    static constexpr int soundCheckIntervalMs = 2;
    static constexpr int vocalVolume = static_cast<int>(kelvanto::contract::VolumeTrack::vocals);
    static constexpr int instrumentalVolume = static_cast<int>(kelvanto::contract::VolumeTrack::instrumentals);

    MusicHandler();
    ~MusicHandler() override;

    // Queues copies of the tracks (the caller may free its bytes on return) and starts the loader
    // unless it is running. A vocal length of 0 means the song has no vocal track.
    void loadMusicFiles(const void* vocalData, int vocalLength, const void* instrumentalData, int instrumentalLength);
    // The same for tracks the caller already holds as copies: they are moved into the queue.
    void loadMusicFiles(juce::MemoryBlock vocal, juce::MemoryBlock instrumental);

    // The audio device callbacks of the loaded song: the instrumental track's, then the vocal
    // track's when there is one; none before a song is loaded. They stay valid for the handler's
    // life and may stay registered while songs are loaded and released.
    juce::Array<juce::AudioIODeviceCallback*> getAudioCallbacks();

    void playSong();
    void pauseSong();
    // Stops the song and releases its tracks. Loads still queued or opening are kept: they are the
    // next song's, and a late stop of the previous one must not leave that song without tracks.
    void stopSong();
    double getSongPosition();
    void setSongPosition(double seconds);
    // Both 0 removes the section.
    void setSongSection(double start, double duration);
    void warmup();
    void setPlaybackSpeed(double ratio);
    // Type 1 is the instrumental track, 0 the vocal track; other types change nothing here.
    void setVolume(int type, double gain);
    void setTimeSignatures(juce::Array<MidiHandler::TimeSignatureEvent> timeSignatures);
    void setBpm(double bpm);
    void addMetronomeListener(Metronome::MetronomeListener* listener);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void timerCallback() override;
    void run() override;

private:
    class TrackSlot;

    void openSong(Music& song);
    std::unique_ptr<KelvantoAudioPlayer> openTrack(juce::MemoryBlock&& bytes, const char* name);
    static void indexAllFrames(juce::AudioFormatReader& reader);
    void installSong(std::unique_ptr<KelvantoAudioPlayer> instrumental, std::unique_ptr<KelvantoAudioPlayer> vocal);
    void sendSongPosition();
    // Reports at once and, while the song plays, once more when the track is first heard after
    // the change: the report at once comes before the device plays the new position.
    void sendSongPositionNowAndWhenHeard();
    // Calls the operation on the vocal player, then the instrumental one, skipping an absent
    // player. The caller holds the player lock.
    template <typename Operation> void forEachPlayer(Operation&& operation);

    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners_;
    std::unique_ptr<Metronome> metronome_;
    // Held by every operation that uses the players and by the loader while it installs new ones.
    juce::CriticalSection playerLock_;
    std::unique_ptr<KelvantoAudioPlayer> instrumental_;
    std::unique_ptr<KelvantoAudioPlayer> vocal_;
    std::unique_ptr<TrackSlot> instrumentalSlot_;
    std::unique_ptr<TrackSlot> vocalSlot_;
    LoaderQueue<Music> queue_;
    // Message thread: the position timer waits for the track to be heard, since this moment
    // (monotonic milliseconds).
    bool awaitingSound_ = false;
    double awaitingSoundSince_ = 0.0;

    JUCE_DECLARE_NON_COPYABLE(MusicHandler)
};
