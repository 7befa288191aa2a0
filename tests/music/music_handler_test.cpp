// The song handler playing MP3 tracks through the headless JACK device, driven the way the
// engine owner drives it: the tracks' callbacks are added to the device to play and removed to
// pause or stop.
#include "Music/MusicHandler.h"
#include "music/click_onset_probe.h"
#include "music/click_recorder.h"
#include "music/song_fixtures.h"
#include "support/jack_dummy_server.h"
#include "support/jack_onset_ear.h"
#include "support/message_pump.h"
#include "support/sanitizer_slowdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using kelvanto::testing::encodeMp3;
using kelvanto::testing::JackDummyServer;
using kelvanto::testing::makeAudio;
using kelvanto::testing::makeTone;
using kelvanto::testing::monotonicMilliseconds;
using kelvanto::testing::pumpMessagesFor;
using kelvanto::testing::pumpMessagesUntil;

struct Report {
    double position, total, sectionPosition, sectionDuration;
    std::optional<double> heardAt;  // the report's own stamp
    juce::String thread;
    double at;  // monotonic milliseconds
    double schedulerAt;  // the same moment on the clock the app's scheduler reads
};

class RecordingListener : public MusicHandler::Listener {
public:
    void musicTimeUpdated(double position, double total, double sectionPosition, double sectionDuration,
                          std::optional<double> heardAt) override
    {
        const double at = monotonicMilliseconds();
        // The app's scheduler reads JUCE's high-resolution counter (JuceScheduler::nowMilliseconds).
        const double schedulerAt = juce::Time::getMillisecondCounterHiRes();
        auto* thread = juce::Thread::getCurrentThread();
        const std::lock_guard lock(mutex_);
        reports_.push_back({position, total, sectionPosition, sectionDuration, heardAt,
                            thread != nullptr ? thread->getThreadName() : "message thread", at, schedulerAt});
    }
    std::vector<Report> reports() const
    {
        const std::lock_guard lock(mutex_);
        return reports_;
    }
    size_t count() const { return reports().size(); }
    Report last() const { return reports().back(); }

private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

// Counts the frames the device has rendered.
class FrameCounter : public juce::AudioIODeviceCallback {
public:
    std::atomic<juce::int64> frames{0};
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        for (int channel = 0; channel < numOutputs; ++channel)
            juce::FloatVectorOperations::clear(outputs[channel], numSamples);
        frames += numSamples;
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
};

struct Songs {
    juce::MemoryBlock threeSeconds = encodeMp3(makeTone(3.0, 44100.0, 440.0), 44100.0);
    juce::MemoryBlock vocal = encodeMp3(makeTone(3.0, 44100.0, 660.0), 44100.0);
    juce::MemoryBlock oneSecond = encodeMp3(makeTone(1.0, 44100.0, 330.0), 44100.0);
    juce::MemoryBlock longSong = encodeMp3(makeTone(30.0, 44100.0, 220.0), 44100.0);
};

class SongPlayback : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new JackDummyServer();
        songs = new Songs();
    }
    static void TearDownTestSuite()
    {
        delete songs;
        delete server;
    }

    void SetUp() override
    {
        ASSERT_TRUE(server->start()) << server->getError();
        ASSERT_EQ(server->openDevice(devices), "");
        ASSERT_GT(songs->threeSeconds.getSize(), 0u) << "lame could not encode the fixture songs";
        handler.addListener(&listener);
    }

    void TearDown() override
    {
        pause();
        handler.stopSong();
        devices.closeAudioDevice();
    }

    void load(const juce::MemoryBlock& instrumental, const juce::MemoryBlock* vocal = nullptr)
    {
        const auto reports = listener.count();
        handler.loadMusicFiles(vocal != nullptr ? vocal->getData() : nullptr,
                               vocal != nullptr ? static_cast<int>(vocal->getSize()) : 0, instrumental.getData(),
                               static_cast<int>(instrumental.getSize()));
        ASSERT_TRUE(pumpMessagesUntil([&] { return listener.count() > reports; }, 10000)) << "the song did not load";
    }

    // As the engine owner plays: the tracks' callbacks join the device, then the song starts.
    void play()
    {
        addCallbacks();
        handler.playSong();
    }

    void addCallbacks()
    {
        if (added_.isEmpty()) {
            added_ = handler.getAudioCallbacks();
            for (auto* callback : added_)
                devices.addAudioCallback(callback);
        }
    }

    void pause()
    {
        handler.pauseSong();
        for (auto* callback : added_)
            devices.removeAudioCallback(callback);
        added_.clear();
    }

    static JackDummyServer* server;
    static Songs* songs;
    juce::AudioDeviceManager devices;
    RecordingListener listener;
    MusicHandler handler;
    juce::Array<juce::AudioIODeviceCallback*> added_;
};

JackDummyServer* SongPlayback::server = nullptr;
Songs* SongPlayback::songs = nullptr;

TEST_F(SongPlayback, LoadsTheTracksOnItsLoaderThreadAndReportsOnce)
{
    EXPECT_TRUE(handler.getAudioCallbacks().isEmpty());
    load(songs->threeSeconds, &songs->vocal);
    pumpMessagesFor(300);

    ASSERT_EQ(listener.count(), 1u);
    const auto report = listener.last();
    EXPECT_EQ(report.thread, "musicLoader");
    EXPECT_EQ(report.position, 0.0);
    // The decoder adds its own priming and padding to the three seconds.
    EXPECT_NEAR(report.total, 3.0, 0.1);
    EXPECT_EQ(report.sectionPosition, 0.0);
    EXPECT_EQ(report.sectionDuration, 0.0);
    EXPECT_EQ(handler.getAudioCallbacks().size(), 2);

    load(songs->oneSecond);
    EXPECT_EQ(handler.getAudioCallbacks().size(), 1);
}

TEST_F(SongPlayback, ReportsTheAdvancingPositionEvery200MsWhilePlaying)
{
    load(songs->threeSeconds, &songs->vocal);
    play();
    pumpMessagesFor(1100);
    pause();

    const auto reports = listener.reports();
    // The load's report, one at play, one as soon as the track is heard, then one every 200 ms.
    ASSERT_GE(reports.size(), 6u);
    for (size_t index = 1; index < reports.size(); ++index)
        EXPECT_EQ(reports[index].thread, "message thread");
    // The report at play says where the song starts; on a slow machine the device may already
    // have sounded its first block by the time it is made.
    EXPECT_NEAR(reports[1].position, 0.0, 0.05);
    EXPECT_GT(reports[2].position, 0.0);
    EXPECT_LT(reports[2].at - reports[1].at, 50.0);
    for (size_t index = 3; index < reports.size(); ++index)
        EXPECT_NEAR(reports[index].position - reports[index - 1].position, 0.2, 0.15) << index;
    EXPECT_NEAR(reports.back().position, 1.0, 0.2);

    // The load's report and the one at play come before anything is heard: they carry no moment.
    // Every later one carries the moment its position is heard, on the clock the app's scheduler
    // reads, at or just before the report. (How close that moment is to the sound is measured by
    // ReportedPosition below, with an ear on the device.)
    EXPECT_FALSE(reports[0].heardAt.has_value());
    EXPECT_FALSE(reports[1].heardAt.has_value());
    for (size_t index = 2; index < reports.size(); ++index) {
        ASSERT_TRUE(reports[index].heardAt.has_value()) << index;
        EXPECT_LE(*reports[index].heardAt, reports[index].schedulerAt) << index;
        EXPECT_GT(*reports[index].heardAt, reports[index].schedulerAt - kelvanto::testing::generousMs(30)) << index;
    }

    // Paused: the position stays and no report comes.
    const auto stoppedAt = handler.getSongPosition();
    const auto count = listener.count();
    pumpMessagesFor(600);
    EXPECT_EQ(listener.count(), count);
    EXPECT_EQ(handler.getSongPosition(), stoppedAt);

    // A move while paused is reported once, with no moment: nothing is heard.
    handler.setSongPosition(2.0);
    EXPECT_EQ(listener.count(), count + 1);
    EXPECT_DOUBLE_EQ(listener.last().position, 2.0);
    EXPECT_FALSE(listener.last().heardAt.has_value());
}

TEST_F(SongPlayback, TheLastReportAtTheEndCarriesTheDurationAndNoneFollows)
{
    load(songs->oneSecond);
    play();
    ASSERT_TRUE(pumpMessagesUntil([&] { return listener.last().position == listener.last().total; }, 5000));
    const auto last = listener.last();
    EXPECT_GT(last.total, 0.9);
    const auto count = listener.count();
    pumpMessagesFor(700);
    EXPECT_EQ(listener.count(), count);
}

TEST_F(SongPlayback, ASectionLoopsWhilePlayingUntilRemoved)
{
    load(songs->threeSeconds);
    play();
    handler.setSongSection(0.5, 0.5);
    EXPECT_EQ(listener.last().sectionPosition, 0.5);
    EXPECT_EQ(listener.last().sectionDuration, 0.5);
    pumpMessagesFor(1500);
    // The reports made while the loop is heard carry their moments too (the moment of a time
    // folded at the loop's end is checked with the sounding block's own tests).
    int stamped = 0;
    for (const auto& report : listener.reports())
        if (report.sectionDuration != 0.0) {
            EXPECT_GE(report.position, 0.5);
            EXPECT_LT(report.position, 1.0);
            stamped += report.heardAt.has_value() ? 1 : 0;
        }
    EXPECT_GE(stamped, 5);

    handler.setSongSection(0.0, 0.0);
    EXPECT_EQ(listener.last().sectionDuration, 0.0);
    pumpMessagesFor(700);
    EXPECT_GT(listener.last().position, 1.0);
}

TEST_F(SongPlayback, ASectionWithNoLengthIsRefused)
{
    load(songs->threeSeconds);
    handler.setSongSection(1.0, -2.0);
    EXPECT_EQ(listener.last().sectionDuration, 0.0);
    EXPECT_DOUBLE_EQ(listener.last().position, 1.0);
    play();
    pumpMessagesFor(700);
    EXPECT_GT(listener.last().position, 1.4);
}

TEST_F(SongPlayback, AStopArrivingWhileTheNextSongLoadsLeavesThatSongLoaded)
{
    // The previous screen's stop comes late, after the next song was already handed over.
    const auto reports = listener.count();
    handler.loadMusicFiles(nullptr, 0, songs->longSong.getData(), static_cast<int>(songs->longSong.getSize()));
    handler.stopSong();
    ASSERT_TRUE(pumpMessagesUntil([&] { return listener.count() > reports; }, 10000)) << "the song did not load";
    EXPECT_EQ(handler.getAudioCallbacks().size(), 1);

    // A stop afterwards releases it, and the next song loads as usual.
    handler.stopSong();
    EXPECT_TRUE(handler.getAudioCallbacks().isEmpty());
    EXPECT_EQ(handler.getSongPosition(), 0.0);
    load(songs->oneSecond);
    EXPECT_EQ(handler.getAudioCallbacks().size(), 1);
}

TEST_F(SongPlayback, ASecondSongLoadedOverAPlayingOneReplacesIt)
{
    load(songs->threeSeconds, &songs->vocal);
    play();
    const auto registered = added_;
    pumpMessagesFor(500);

    load(songs->oneSecond);
    EXPECT_NEAR(listener.last().total, 1.0, 0.1);
    EXPECT_EQ(listener.last().position, 0.0);
    // The first song is gone; the second waits at its start while the same callbacks stay with
    // the device.
    const auto count = listener.count();
    pumpMessagesFor(500);
    EXPECT_EQ(listener.count(), count);
    EXPECT_EQ(handler.getSongPosition(), 0.0);
    EXPECT_EQ(handler.getAudioCallbacks()[0], registered[0]);

    handler.playSong();
    pumpMessagesFor(500);
    EXPECT_GT(handler.getSongPosition(), 0.2);
}

TEST_F(SongPlayback, AnUnreadableTrackIsNotLoaded)
{
    const juce::MemoryBlock garbage("these bytes are not an MP3 stream", 33);
    handler.loadMusicFiles(nullptr, 0, garbage.getData(), static_cast<int>(garbage.getSize()));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !handler.isThreadRunning(); }, 10000));
    EXPECT_EQ(listener.count(), 0u);
    EXPECT_TRUE(handler.getAudioCallbacks().isEmpty());

    // Transport commands without a song change nothing.
    handler.playSong();
    handler.setSongPosition(3.0);
    handler.setSongSection(1.0, 1.0);
    handler.warmup();
    handler.setVolume(1, 0.5);
    pumpMessagesFor(300);
    EXPECT_EQ(listener.count(), 0u);
    EXPECT_EQ(handler.getSongPosition(), 0.0);
}

TEST_F(SongPlayback, TheMetronomeClicksWithTheTrack)
{
    kelvanto::testing::ClickRecorder clicks;
    handler.addMetronomeListener(&clicks);
    handler.setBpm(120.0);
    juce::Array<MidiHandler::TimeSignatureEvent> signatures;
    signatures.add({0.0, 2, 4});
    handler.setTimeSignatures(signatures);
    load(songs->threeSeconds);

    // Started before its callbacks join the device, the track is surely at 0 when the
    // metronome starts, so the click at 0 sounds.
    // Played until just past 1 s of the song, however slowly a busy machine runs the device.
    const auto playPastOneSecond = [&] {
        handler.playSong();
        addCallbacks();
        EXPECT_TRUE(pumpMessagesUntil([&] { return handler.getSongPosition() >= 1.1; }, 10000));
        pause();
    };
    playPastOneSecond();
    // 0, 0.5 and 1.0 s in two-four time.
    EXPECT_EQ(clicks.notes(), (std::vector<int>{76, 75, 76}));

    // Stopped, the song's click list is made again at the next play, from the current tempo.
    handler.stopSong();
    handler.setBpm(60.0);
    load(songs->threeSeconds);
    playPastOneSecond();
    EXPECT_EQ(clicks.notes(), (std::vector<int>{76, 75, 76, 76, 75}));
}

// A song played on a device of the given rate at the given speed.
struct DeviceAndSpeedCase {
    const char* name;
    int deviceRate;
    double speed;
};

// The case's device, open on a server of its own.
class SongOnDevice : public ::testing::TestWithParam<DeviceAndSpeedCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.getError();
        ASSERT_EQ(server.openDevice(devices), "");
    }

    JackDummyServer server{JackDummyServer::Settings{GetParam().deviceRate, 256}};
    juce::AudioDeviceManager devices;
};

// Each click of the metronome starts on the output sample where the track plays its beat, and every
// beat played has its one click, heard through the drum sampler on the device, at the engine's
// rate and another, and at another speed.
class ClickTiming : public SongOnDevice {};

TEST_P(ClickTiming, EveryClickStartsOnItsBeatsSample)
{
    const auto& c = GetParam();

    KelvantoSynth sampler;
    sampler.initialize();
    ASSERT_TRUE(kelvanto::testing::ClickOnsetProbe::loadClicks(sampler));
    MusicHandler handler;
    handler.addMetronomeListener(&sampler);
    constexpr double bpm = 240.0;
    handler.setBpm(bpm);
    const auto song = encodeMp3(makeTone(4.0, 44100.0), 44100.0);
    handler.loadMusicFiles(nullptr, 0, song.getData(), static_cast<int>(song.getSize()));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !handler.getAudioCallbacks().isEmpty(); }, 10000));
    handler.setPlaybackSpeed(c.speed);

    kelvanto::testing::ClickOnsetProbe probe(sampler, [&handler] { return handler.getSongPosition(); });
    kelvanto::testing::playSongThroughProbe(devices, handler, probe, [&] {
        // One click more than checked below, so that the tenth beat is well inside what was heard.
        pumpMessagesUntil([&] { return probe.clicksFound() >= 11; }, 10000);
    });
    devices.closeAudioDevice();

    const auto distances = probe.distancesToBeats(60.0 / bpm, c.deviceRate, c.speed);
    ASSERT_GE(distances.perClick.size(), 10u);
    EXPECT_LE(distances.largest, 2.0) << ::testing::PrintToString(distances.perClick);
    // One click for every beat played: none dropped, none doubled.
    const auto beats = probe.countBeats(60.0 / bpm, c.deviceRate, c.speed);
    EXPECT_GE(beats.beats, 10);
    EXPECT_EQ(beats.missing, 0) << "beats without their click: " << ::testing::PrintToString(beats.missingBeats)
                                << "; clicks: " << ::testing::PrintToString(distances.perClick);
    EXPECT_EQ(beats.extra, 0);
    EXPECT_EQ(beats.clicks, beats.beats);
    handler.stopSong();
}

INSTANTIATE_TEST_SUITE_P(DevicesAndSpeeds, ClickTiming,
                         ::testing::Values(DeviceAndSpeedCase{"EngineRate", 44100, 1.0},
                                           DeviceAndSpeedCase{"DeviceAt48kHz", 48000, 1.0},
                                           DeviceAndSpeedCase{"SlowedDown", 44100, 0.8}),
                         [](const auto& generated) { return std::string(generated.param.name); });

// The app runs its song clock on from each position report. From the last report before it, a
// clock run on at the track's speed must say when each click of the track is heard, as a JACK
// client hears it on the device's output: also the first click, right after the start. A report
// of where the track reads next would set the clock up to a block ahead of what is heard, and the
// report at the start, made before the device plays the track, by one or two blocks.
class ReportedPosition : public SongOnDevice {};

TEST_P(ReportedPosition, SetsAClockThatRunsWithWhatIsHeard)
{
    const auto& c = GetParam();

    // A 2 ms click every quarter of a second from the start (the decoder's delay puts the first
    // some 25 ms into the track, well before the first timed report); where each starts is read
    // from the decoded track.
    constexpr double trackRate = 44100.0;
    constexpr int clickEvery = 11025, clickLength = 88;
    constexpr float clickLevel = 0.8f;
    const auto song =
        encodeMp3(makeAudio(static_cast<int>(4.0 * trackRate),
                            [](int, int sample) {
                                const int inClick = sample % clickEvery;
                                return inClick < clickLength ? clickLevel *
                                        std::sin(juce::MathConstants<float>::pi * static_cast<float>(inClick) / clickLength)
                                                             : 0.0f;
                            }),
                  trackRate);
    const auto clicks = kelvanto::testing::decodedOnsets(song, clickLevel / 2, clickEvery / 2);
    ASSERT_GE(clicks.size(), 12u) << "lame could not encode the click track";

    MusicHandler handler;
    RecordingListener listener;
    handler.addListener(&listener);
    handler.loadMusicFiles(nullptr, 0, song.getData(), static_cast<int>(song.getSize()));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !handler.getAudioCallbacks().isEmpty(); }, 10000));
    handler.setPlaybackSpeed(c.speed);

    // Started as the engine owner starts it: the players, then their callbacks on the device.
    kelvanto::testing::JackOnsetEar ear(clickLevel / 2, 0.1);
    ASSERT_EQ(ear.start("position-ear"), "");
    handler.playSong();
    const auto callbacks = handler.getAudioCallbacks();
    for (auto* callback : callbacks)
        devices.addAudioCallback(callback);
    pumpMessagesFor(2500);
    handler.pauseSong();
    for (auto* callback : callbacks)
        devices.removeAudioCallback(callback);
    ear.stop();
    devices.closeAudioDevice();
    handler.stopSong();

    // How late an on-beat stroke at each click would be judged, in milliseconds.
    const int heard = ear.onsetsHeard();
    ASSERT_GE(heard, 6);
    ASSERT_LE(static_cast<size_t>(heard), clicks.size());
    const auto reports = listener.reports();
    std::vector<double> lateness;
    for (int click = 0; click < heard; ++click) {
        const auto lastBefore = std::find_if(reports.rbegin(), reports.rend(), [&](const Report& report) {
            return report.heardAt.has_value() && *report.heardAt <= ear.onsetAt(click);
        });
        ASSERT_NE(lastBefore, reports.rend()) << "no report before click " << click;
        const double clockSays = *lastBefore->heardAt +
            (static_cast<double>(clicks[static_cast<size_t>(click)]) / trackRate - lastBefore->position) * 1000.0 / c.speed;
        lateness.push_back(ear.onsetAt(click) - clockSays);
    }
    const auto print = ::testing::PrintToString(lateness);
    EXPECT_LE(std::abs(lateness.front()), 3.0) << print;
    // A click whose moment the busy machine delayed may stray; the middle half may not.
    std::sort(lateness.begin(), lateness.end());
    const size_t count = lateness.size();
    // The thread sanitizer's build enters each audio callback later after the JACK cycle begins
    // than a plain build, and every moment stamped there moves with it; its bounds are wider.
    const double spread = kelvanto::testing::tooSlowForRealTime ? 3.0 : 1.5;
    EXPECT_LE(std::abs(lateness[count / 2]), spread - 0.5) << print;
    EXPECT_GE(lateness[count / 4], -spread) << print;
    EXPECT_LE(lateness[3 * count / 4], spread) << print;
}

INSTANTIATE_TEST_SUITE_P(DevicesAndSpeeds, ReportedPosition,
                         ::testing::Values(DeviceAndSpeedCase{"EngineRate", 44100, 1.0},
                                           DeviceAndSpeedCase{"DeviceAt48kHzSlowedDown", 48000, 0.8}),
                         [](const auto& generated) { return std::string(generated.param.name); });

TEST(SongPlaybackAtAnotherRate, SongTimeStaysInTrackSecondsOnA48kHzDevice)
{
    JackDummyServer server(JackDummyServer::Settings{48000, 256});
    ASSERT_TRUE(server.start()) << server.getError();
    juce::AudioDeviceManager devices;
    ASSERT_EQ(server.openDevice(devices), "");
    const auto song = encodeMp3(makeTone(3.0, 44100.0), 44100.0);

    MusicHandler handler;
    handler.loadMusicFiles(nullptr, 0, song.getData(), static_cast<int>(song.getSize()));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !handler.getAudioCallbacks().isEmpty(); }, 10000));

    // The frame counter and the track start together: the track's first block is the one
    // after the counter's, or the same.
    FrameCounter counter;
    devices.addAudioCallback(&counter);
    handler.playSong();
    const auto callbacks = handler.getAudioCallbacks();
    const juce::int64 before = counter.frames;
    for (auto* callback : callbacks)
        devices.addAudioCallback(callback);
    pumpMessagesFor(1000);
    for (auto* callback : callbacks)
        devices.removeAudioCallback(callback);
    const juce::int64 after = counter.frames;
    devices.removeAudioCallback(&counter);

    // A track taken as 48 kHz would be 8.8 % ahead: 88 ms after a second.
    const double playedSeconds = static_cast<double>(after - before) / 48000.0;
    EXPECT_NEAR(handler.getSongPosition(), playedSeconds, 3 * 256 / 48000.0);
    handler.stopSong();
    devices.closeAudioDevice();
}

}  // namespace
