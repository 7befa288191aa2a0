// The audio thread never touches the heap: a dense render on the headless JACK device, with the
// drum sampler playing strokes and metronome clicks through its reverb into the recorder and two
// song tracks playing beside it (looping a section, then jumping), makes no allocation or
// release inside any engine callback.

#include "heap_watch.h"

#include "Configuration/SampleLoader.h"
#include "JuceLibraryCode/BinaryData.h"
#include "Music/MusicHandler.h"
#include "Synth/KelvantoSynth.h"
#include "Synth/Recorder.h"
#include "music/song_fixtures.h"
#include "support/jack_dummy_server.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace kelvanto::testing;

// Runs an engine callback with the calling thread's heap watch on.
class WatchedCallback : public juce::AudioIODeviceCallback {
public:
    explicit WatchedCallback(juce::AudioIODeviceCallback& inner)
        : inner_(inner)
    {
    }

    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext& context) override
    {
        {
            const heapWatch::ScopedWatch watch;
            inner_.audioDeviceIOCallbackWithContext(inputs, numInputs, outputs, numOutputs, numSamples, context);
        }
        ++blocks;
    }
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override { inner_.audioDeviceAboutToStart(device); }
    void audioDeviceStopped() override { inner_.audioDeviceStopped(); }

    std::atomic<int> blocks{0};

private:
    juce::AudioIODeviceCallback& inner_;
};

class LoadProgress : public KelvantoSynth::Listener {
public:
    void handleDrumkitLoaded(double progress) override { loaded = progress >= 1.0; }
    void handleAvailableMidiDevicesUpdated(const juce::ReferenceCountedArray<MidiDeviceEntry>&) override {}
    void handleDevicesEmpty() override {}
    void handleHoverStateChanged(MidiDeviceEntry*, int, int) override {}
    void handleNoteOn(const juce::String&, int, int, float, double, double) override {}
    void handleControllerMessage(const juce::String&, int, int, int, double) override {}
    void handleLogMessage(const juce::String&) override {}

    std::atomic<bool> loaded{false};
};

// Every embedded sample of the "Standard" kit's kick, snare and hi-hats, each layer answering to
// its quarter of the velocities.
juce::String denseInstrumentList()
{
    const std::pair<const char*, int> instruments[] = {
        {"SampleLibraries_Standard_Kick_", 36},
        {"SampleLibraries_Standard_Snare_", 38},
        {"SampleLibraries_Standard_HiHat_Hihat_", 42},
        {"SampleLibraries_Standard_HiHat_Open_", 46},
    };
    const std::pair<const char*, int> layers[] = {
        {"_xsft_flac", 1}, {"_xsoft_flac", 1}, {"_soft_flac", 33}, {"_med_flac", 65}, {"_hard_flac", 97}};
    juce::Array<juce::var> list;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i) {
        const juce::String name = BinaryData::namedResourceList[i];
        for (const auto& [prefix, note] : instruments) {
            if (!name.startsWith(prefix) || name.startsWith("SampleLibraries_Standard_HiHat_Hihat_Semi"))
                continue;
            for (const auto& [suffix, velocityMin] : layers) {
                if (!name.endsWith(suffix))
                    continue;
                auto* item = new juce::DynamicObject();
                item->setProperty("id", name);
                item->setProperty("sound_file", name);
                item->setProperty("midi_note", note);
                item->setProperty("velocity_min", velocityMin);
                item->setProperty("velocity_max", velocityMin + 31 + (velocityMin == 97 ? -1 : 0));
                list.add(juce::var(item));
            }
        }
    }
    return juce::JSON::toString(juce::var(list));
}

TEST(AudioThread, ADenseRenderWithClicksSongTracksAndRecorderTouchesNoHeap)
{
    JackDummyServer server;
    ASSERT_TRUE(server.start()) << server.getError();
    juce::AudioDeviceManager devices;
    ASSERT_EQ(server.openDevice(devices), "");

    const juce::TemporaryFile recordings;
    ASSERT_TRUE(recordings.getFile().createDirectory());
    Recorder recorder(recordings.getFile());
    recorder.initialize();

    KelvantoSynth synth;
    LoadProgress progress;
    synth.addListener(&progress);
    synth.setRecorder(&recorder);
    synth.initialize();
    SampleLoader loader;
    loader.addListener(&synth);
    loader.loadInstruments(denseInstrumentList());
    ASSERT_TRUE(pumpMessagesUntil([&] { return progress.loaded && synth.isInstrumentLoaded("metronome"); }, 30000));
    synth.setGainOnNote(1.0f, Metronome::beatNote);
    synth.setGainOnNote(1.0f, Metronome::accentedBeatNote);
    synth.setReverbDryWet(0.3f);

    MusicHandler music;
    music.addMetronomeListener(&synth);
    music.setBpm(300.0);
    const auto instrumental = encodeMp3(makeTone(8.0, 44100.0), 44100.0);
    const auto vocal = encodeMp3(makeTone(8.0, 44100.0, 660.0), 44100.0);
    music.loadMusicFiles(vocal.getData(), static_cast<int>(vocal.getSize()), instrumental.getData(),
                         static_cast<int>(instrumental.getSize()));
    ASSERT_TRUE(pumpMessagesUntil([&] { return music.getAudioCallbacks().size() == 2; }, 10000));

    // As the engine plays: the sampler is the device's first callback; the song starts, then its
    // tracks' callbacks join the device.
    WatchedCallback watchedSynth(synth);
    devices.addAudioCallback(&watchedSynth);
    recorder.prepareRecording();
    recorder.startRecording();
    heapWatch::reset();
    music.playSong();
    juce::OwnedArray<WatchedCallback> watchedTracks;
    for (auto* track : music.getAudioCallbacks())
        devices.addAudioCallback(watchedTracks.add(new WatchedCallback(*track)));

    // Strokes from a MIDI input: a note every 2 ms over every layer, with the pedal moving.
    std::atomic<bool> playing{true};
    std::thread midiInput([&] {
        const int notes[] = {36, 42, 38, 46, 42, 36, 38, 42};
        for (int stroke = 0; playing; ++stroke) {
            const double now = juce::Time::getMillisecondCounterHiRes() * 0.001;
            auto note = juce::MidiMessage::noteOn(10, notes[stroke % 8], static_cast<juce::uint8>(1 + (stroke * 37) % 127));
            note.setTimeStamp(now);
            synth.handleIncomingMidiMessage("kit", nullptr, note);
            if (stroke % 16 == 0) {
                auto pedal = juce::MidiMessage::controllerEvent(10, KelvantoSynth::hiHatPedalController, (stroke * 7) % 128);
                pedal.setTimeStamp(now);
                synth.handleIncomingMidiMessage("kit", nullptr, pedal);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Halfway the song loops a section, later it jumps: the tracks seek in their MP3 streams.
    int busiest = 0;
    const auto started = juce::Time::getMillisecondCounter();
    bool looped = false, jumped = false;
    while (juce::Time::getMillisecondCounter() < started + 4000) {
        pumpMessagesFor(50);
        const auto elapsed = juce::Time::getMillisecondCounter() - started;
        if (!looped && elapsed > 1500) {
            music.setSongSection(3.0, 0.7);
            looped = true;
        } else if (!jumped && elapsed > 3000) {
            music.setSongSection(0.0, 0.0);
            music.setSongPosition(6.5);
            jumped = true;
        }
        int busy = 0;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            busy += synth.getVoice(i)->isVoiceActive() ? 1 : 0;
        busiest = std::max(busiest, busy);
    }
    playing = false;
    midiInput.join();

    const auto counts = heapWatch::counts();
    const auto stacks = heapWatch::firstStacks();
    music.pauseSong();
    for (auto* track : watchedTracks)
        devices.removeAudioCallback(track);
    devices.removeAudioCallback(&watchedSynth);
    const auto recording = juce::File(recorder.stopRecording());
    music.stopSong();
    devices.closeAudioDevice();

    // The render was real and dense: hundreds of blocks, many voices at once, a recording.
    EXPECT_GT(watchedSynth.blocks.load(), 300);
    for (auto* track : watchedTracks)
        EXPECT_GT(track->blocks.load(), 300);
    EXPECT_GT(busiest, 32);
    EXPECT_GT(recording.getSize(), 44100);

    EXPECT_EQ(counts.allocations, 0) << stacks;
    EXPECT_EQ(counts.releases, 0) << stacks;
}

}  // namespace
