// The metronome: its click list, its timing rules on a clock the test holds, and the running
// metronome with its own thread fed positions by a stand-in audio thread.
#include "Music/Metronome.h"
#include "Music/MetronomeScheduler.h"
#include "music/click_recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TimeSignatures = juce::Array<MidiHandler::TimeSignatureEvent>;
using TimePoint = MetronomeScheduler::TimePoint;

std::vector<double> accentTimes(const std::vector<MetronomeScheduler::MetronomeTimestamp>& clicks)
{
    std::vector<double> times;
    for (const auto& click : clicks)
        if (click.accent)
            times.push_back(click.time);
    return times;
}

// --- click list --------------------------------------------------------------------------------

struct ClickListCase {
    const char* name;
    double bpm;
    std::vector<MidiHandler::TimeSignatureEvent> signatures;
    int durationSeconds;
    size_t clicks;
    double beatLength;
    std::vector<double> accents;
};

class ClickList : public ::testing::TestWithParam<ClickListCase> {};

TEST_P(ClickList, PutsAClickOnEveryBeatAndAccentsEachBar)
{
    const auto& expected = GetParam();
    const TimeSignatures signatures(expected.signatures.data(), static_cast<int>(expected.signatures.size()));
    const auto clicks = MetronomeScheduler::buildClicks(expected.bpm, signatures, expected.durationSeconds);
    ASSERT_EQ(clicks.size(), expected.clicks);
    for (size_t index = 0; index < clicks.size(); ++index)
        EXPECT_NEAR(clicks[index].time, static_cast<double>(index) * expected.beatLength, 1.0e-9);
    EXPECT_EQ(accentTimes(clicks).size(), expected.accents.size());
    for (size_t index = 0; index < std::min(accentTimes(clicks).size(), expected.accents.size()); ++index)
        EXPECT_NEAR(accentTimes(clicks)[index], expected.accents[index], 1.0e-9);
}

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Songs, ClickList,
    ::testing::Values(ClickListCase{"FourFour", 120.0, {{0.0, 4, 4}}, 10, 20, 0.5, {0, 2, 4, 6, 8}},
                      // The bar that began at 6 s grows to four beats; the beat count is not reset.
                      ClickListCase{"ThreeFourThenFourFour", 60.0, {{0.0, 3, 4}, {7.0, 4, 4}}, 16, 16, 1.0, {0, 3, 6, 10, 14}},
                      ClickListCase{"NoSignatureCountsFour", 120.0, {}, 4, 8, 0.5, {0, 2}},
                      // A signature counts from the click at or after its time, both taken to the millisecond.
                      ClickListCase{"SignatureJustAfterAClick", 60.0, {{0.0, 2, 4}, {1.0004, 3, 4}}, 6, 6, 1.0, {0, 2, 5}},
                      ClickListCase{"SignatureJustBeforeAClick", 60.0, {{0.0, 2, 4}, {0.9996, 3, 4}}, 6, 6, 1.0, {0, 3}},
                      ClickListCase{"LastStartedInListOrderWins", 60.0, {{5.0, 4, 4}, {0.0, 3, 4}}, 8, 8, 1.0, {0, 3, 6}},
                      ClickListCase{"ShorterThanASecond", 120.0, {}, 0, 0, 0.5, {}},
                      ClickListCase{"ZeroTempoCountsAt120", 0.0, {}, 2, 4, 0.5, {0}},
                      ClickListCase{"NegativeTempoCountsAt120", -90.0, {}, 2, 4, 0.5, {0}},
                      ClickListCase{"UnknownTempoCountsAt120", notANumber, {}, 2, 4, 0.5, {0}},
                      ClickListCase{"EndlessTempoCountsAt120", infinity, {}, 2, 4, 0.5, {0}},
                      ClickListCase{"ImpossibleTempoCountsAt120", 6.0e7, {}, 2, 4, 0.5, {0}}),
    [](const auto& generated) { return std::string(generated.param.name); });

// --- timing rules ------------------------------------------------------------------------------

class Scheduling : public ::testing::Test {
protected:
    Scheduling()
        : scheduler([this](bool accent) {
              sounded.push_back({scheduler.getPosition(), accent});
          })
    {
        scheduler.setClicks(MetronomeScheduler::buildClicks(120.0, {}, 60));
    }

    // The deadline, as a delay from t0.
    std::chrono::microseconds deadlineAfterStart() const
    {
        const auto deadline = scheduler.getDeadline();
        return deadline ? std::chrono::duration_cast<std::chrono::microseconds>(*deadline - t0) : -1us;
    }

    struct Sounded {
        double position;
        bool accent;
    };
    std::vector<Sounded> sounded;
    MetronomeScheduler scheduler;
    const TimePoint t0 = TimePoint{} + 1h;
};

TEST_F(Scheduling, StartingOnAClickSoundsItAtOnceAndWaitsForTheNextBeat)
{
    scheduler.start(t0);
    ASSERT_EQ(sounded.size(), 1u);
    EXPECT_TRUE(sounded[0].accent);
    EXPECT_EQ(deadlineAfterStart(), 500ms);
}

// One block of 256 frames at 44100 Hz, in song seconds at normal speed.
constexpr double block = 256.0 / 44100.0;

TEST_F(Scheduling, AClickIsDueWithTheAudioBlockItFallsIn)
{
    scheduler.start(t0);
    scheduler.setPosition(0.49, t0 + 490ms, block);
    EXPECT_FALSE(scheduler.isClickDueWithNextBlock());
    // The click at 0.5 s falls within the block after this report.
    scheduler.setPosition(0.4958, t0 + 496ms, block);
    EXPECT_TRUE(scheduler.isClickDueWithNextBlock());
    scheduler.timerFired(t0 + 496ms);
    ASSERT_EQ(sounded.size(), 2u);
    EXPECT_FALSE(sounded[1].accent);
    EXPECT_EQ(scheduler.getWaitingClickTime(), 1.0);
    EXPECT_FALSE(scheduler.isClickDueWithNextBlock());
}

TEST_F(Scheduling, TheClockStandsInALittleLateWhenTheAudioStopsReporting)
{
    // Started at a position that stands still, the clock expects the click at 0.5 s in 500 ms;
    // once the audio reports, the clock's moment follows the reports, 100 ms late.
    scheduler.start(t0);
    EXPECT_EQ(deadlineAfterStart(), 500ms);
    scheduler.setPosition(0.3, t0 + 310ms, block);
    EXPECT_NEAR(static_cast<double>(deadlineAfterStart().count()), 0.61e6, 1.0);
    scheduler.pause();

    scheduler.moveTo(0.0, t0);
    scheduler.start(t0);
    // The audio reported 0.49 s at t0 + 490 ms, then nothing: the click at 1.0 is 0.51 s after
    // the reported moment, and the clock waits 100 ms more for the audio.
    scheduler.setPosition(0.49, t0 + 490ms, block);
    scheduler.timerFired(t0 + 500ms);
    EXPECT_NEAR(static_cast<double>(deadlineAfterStart().count()), 1.1e6, 1.0);

    // A report older than an audio block is not trusted to describe the present.
    scheduler.setPosition(0.9, t0 + 100ms, block);
    scheduler.timerFired(t0 + 1000ms);
    EXPECT_NEAR(static_cast<double>(deadlineAfterStart().count()), 1.6e6, 1.0);
}

TEST_F(Scheduling, HalfSpeedDoublesTheDelays)
{
    scheduler.setSpeedRatio(0.5);
    scheduler.start(t0);
    EXPECT_EQ(deadlineAfterStart(), 1000ms);
}

TEST_F(Scheduling, ANonPositiveSpeedWaitsForever)
{
    for (const double speed : {0.0, -1.0, notANumber}) {
        scheduler.setSpeedRatio(speed);
        scheduler.start(t0);
        EXPECT_FALSE(scheduler.getDeadline().has_value()) << speed;
    }
}

TEST_F(Scheduling, NothingSoundsAfterTheLastClickOrWithoutClicks)
{
    scheduler.moveTo(60.0, t0);
    scheduler.start(t0);
    EXPECT_TRUE(sounded.empty());
    EXPECT_FALSE(scheduler.getDeadline().has_value());

    scheduler.pause();
    scheduler.moveTo(59.5, t0);
    scheduler.start(t0);
    ASSERT_EQ(sounded.size(), 1u);
    EXPECT_FALSE(scheduler.getDeadline().has_value());

    scheduler.stop();
    scheduler.moveTo(0.0, t0);
    scheduler.start(t0);
    EXPECT_EQ(sounded.size(), 1u);
    EXPECT_FALSE(scheduler.getDeadline().has_value());
}

TEST_F(Scheduling, PastTheSectionEndTheClicksWaitForTheLoopBack)
{
    // A section from 12.7 s for 8.6 s is held in whole seconds: 12 to 20.
    scheduler.setSection(12, 8);
    scheduler.moveTo(19.9, t0);
    scheduler.start(t0);
    scheduler.setPosition(20.2, t0 + 100ms, block);
    scheduler.timerFired(t0 + 100ms);
    ASSERT_EQ(sounded.size(), 1u);
    EXPECT_FALSE(scheduler.getDeadline().has_value());
    EXPECT_FALSE(scheduler.getWaitingClickTime().has_value());

    scheduler.setPosition(12.7, t0 + 1s, 0.0);
    scheduler.positionJumpedBack(t0 + 1s);
    EXPECT_EQ(scheduler.getWaitingClickTime(), 13.0);
}

TEST_F(Scheduling, AfterAJumpForwardThePassedClicksAreSkipped)
{
    scheduler.start(t0);
    scheduler.setPosition(30.2, t0 + 500ms, block);
    scheduler.timerFired(t0 + 500ms);
    // The click that was due sounds once; then the clicks go on from 30.5.
    EXPECT_EQ(sounded.size(), 2u);
    EXPECT_EQ(scheduler.getWaitingClickTime(), 30.5);
}

TEST_F(Scheduling, MovingTheSongWhileRunningContinuesFromTheNewPosition)
{
    scheduler.moveTo(30.2, t0);
    scheduler.start(t0);
    scheduler.moveTo(10.2, t0 + 100ms);
    EXPECT_NEAR(static_cast<double>(deadlineAfterStart().count()), 0.4e6, 1.0);

    // While paused a move only sets the position.
    scheduler.pause();
    scheduler.moveTo(4.0, t0 + 200ms);
    EXPECT_FALSE(scheduler.getDeadline().has_value());
    scheduler.start(t0 + 300ms);
    EXPECT_TRUE(sounded.back().accent);
    EXPECT_EQ(sounded.back().position, 4.0);
}

TEST_F(Scheduling, OnePositionNeverClicksTwiceUnlessTheSongWasMoved)
{
    scheduler.start(t0);
    // No report came since the click at 0 sounded: the timer's next click finds the same position.
    scheduler.timerFired(t0 + 500ms);
    EXPECT_EQ(sounded.size(), 1u);

    // Starting again where it clicked does not click twice...
    scheduler.pause();
    scheduler.start(t0 + 2s);
    EXPECT_EQ(sounded.size(), 1u);

    // ... but after a move back to the start (a rewind), the click there sounds again.
    scheduler.pause();
    scheduler.moveTo(0.0, t0 + 3s);
    scheduler.start(t0 + 3s);
    EXPECT_EQ(sounded.size(), 2u);
}

TEST_F(Scheduling, StopEmptiesTheListAndRestoresNormalSpeed)
{
    scheduler.setSpeedRatio(0.5);
    scheduler.start(t0);
    scheduler.stop();
    EXPECT_TRUE(scheduler.getClicks().empty());
    EXPECT_EQ(scheduler.getSpeedRatio(), 1.0);
    EXPECT_FALSE(scheduler.isRunning());
    EXPECT_FALSE(scheduler.getDeadline().has_value());
}

// --- the running metronome ---------------------------------------------------------------------

// Posts the song position every 5 ms, as the instrumental track's audio thread does, from
// `from` seconds at real-time pace.
class StandInAudioThread {
public:
    StandInAudioThread(Metronome& metronome, double from)
        : thread_([this, &metronome, from] {
              const auto start = std::chrono::steady_clock::now();
              while (!stop_) {
                  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
                  const double position = from + elapsed.count() - jumpedBack_;
                  position_ = position;
                  metronome.timestampUpdated(position);
                  std::this_thread::sleep_for(5ms);
              }
          })
    {
    }
    ~StandInAudioThread()
    {
        stop_ = true;
        thread_.join();
    }
    void jumpBack(double seconds) { jumpedBack_ = jumpedBack_ + seconds; }
    // The song position last posted.
    double position() const { return position_; }
    std::thread::id id() const { return thread_.get_id(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<double> jumpedBack_{0.0};
    std::atomic<double> position_{0.0};
    std::thread thread_;
};

// Records the clicks and, once it follows a stand-in audio thread, the song position each click
// came at.
class RecordingListener : public kelvanto::testing::ClickRecorder {
public:
    void follow(const StandInAudioThread& audio) { audio_ = &audio; }

    void noteOn(int channel, int note, float velocity) override
    {
        ClickRecorder::noteOn(channel, note, velocity);
        const auto* audio = audio_.load();
        const std::lock_guard lock(mutex_);
        positions_.push_back(audio != nullptr ? audio->position() : -1.0);
    }

    std::vector<double> positions() const
    {
        const std::lock_guard lock(mutex_);
        return positions_;
    }

private:
    std::atomic<const StandInAudioThread*> audio_{nullptr};
    mutable std::mutex mutex_;
    std::vector<double> positions_;
};

// Waits for the condition, however loaded the machine; false when it still fails after 10 s.
template <typename Condition> bool waitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class RunningMetronome : public ::testing::Test {
protected:
    void SetUp() override
    {
        metronome.addListener(&listener);
        metronome.setBpm(120.0);
        metronome.setSongDuration(10.0);
        metronome.createMetronomeTimestamps();
        metronome.setPosition(0.0);
    }

    bool waitForClicks(size_t count)
    {
        return waitFor([&] { return listener.clicks().size() >= count; });
    }

    RecordingListener listener;
    Metronome metronome;
};

// The click at the start position sounds at once, from the caller of startMetronome; the others
// come from the metronome's own thread, never from the audio thread. The pause follows the third
// click at once, half a second before the fourth is due.
TEST_F(RunningMetronome, ClicksOnItsOwnThreadAsNotesOnChannelTen)
{
    {
        metronome.startMetronome();
        StandInAudioThread audio(metronome, 0.0);
        ASSERT_TRUE(waitForClicks(3));
        metronome.pauseMetronome();

        const auto clicks = listener.clicks();
        // 0, 0.5 and 1.0 s; the first beat of the bar is accented.
        ASSERT_EQ(clicks.size(), 3u);
        const int notes[] = {Metronome::accentedBeatNote, Metronome::beatNote, Metronome::beatNote};
        for (size_t index = 0; index < clicks.size(); ++index) {
            EXPECT_EQ(clicks[index].channel, 10);
            EXPECT_EQ(clicks[index].note, notes[index]);
            EXPECT_EQ(clicks[index].velocity, 1.0f);
            EXPECT_NE(clicks[index].thread, audio.id());
            if (index > 0) {
                EXPECT_NE(clicks[index].thread, std::this_thread::get_id());
            }
        }
    }
    // Paused: no click follows.
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(listener.clicks().size(), 3u);
}

// The track loops back from past 1.1 s to 0.1 s: the next click is the one at 0.5 s, not the one
// at 1.5 s that was waiting before the jump. The song position at each click tells them apart,
// whatever the load on the machine.
TEST_F(RunningMetronome, AJumpBackReportedByTheAudioRestartsTheClicksFromThere)
{
    metronome.startMetronome();
    StandInAudioThread audio(metronome, 0.0);
    listener.follow(audio);
    ASSERT_TRUE(waitFor([&] { return audio.position() >= 1.15; }));
    const size_t clicksBeforeJump = listener.clicks().size();
    audio.jumpBack(audio.position() - 0.1);
    ASSERT_TRUE(waitForClicks(clicksBeforeJump + 1));
    metronome.pauseMetronome();

    // 0, 0.5 and 1.0 s before the jump.
    EXPECT_EQ(clicksBeforeJump, 3u);
    const auto clicks = listener.clicks();
    const auto positions = listener.positions();
    EXPECT_EQ(clicks[clicksBeforeJump].note, Metronome::beatNote);
    EXPECT_GT(positions[clicksBeforeJump], 0.1);
    EXPECT_LT(positions[clicksBeforeJump], 1.0) << "the click after the jump is the one at 0.5 s";
}

// Records the clicks the audio thread places, with their distance from the next block's start.
class PlacedClicks : public kelvanto::testing::ClickRecorder {
public:
    void noteOnAt(int channel, int note, float velocity, int samplesFromNextBlock) override
    {
        ClickRecorder::noteOn(channel, note, velocity);
        const std::lock_guard lock(mutex_);
        samples_.push_back(samplesFromNextBlock);
    }
    std::vector<int> samples() const
    {
        const std::lock_guard lock(mutex_);
        return samples_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> samples_;
};

// The track's timing reports let the audio thread put each click on the output sample that plays
// its beat: within the next two blocks, or at once when it is up to a block late.
TEST_F(RunningMetronome, TheAudioPutsEachClickOnTheSampleThatPlaysItsBeat)
{
    PlacedClicks placed;
    metronome.addListener(&placed);
    constexpr double perSample = 1.0 / 44100.0;
    constexpr int blockFrames = 256;
    const auto report = [&](double nextBlockStart) { metronome.playbackTimingUpdated({nextBlockStart, perSample, blockFrames}); };

    // Offered at start, the click at 0 starts with the block where the track starts.
    metronome.startMetronome();
    report(0.0);
    ASSERT_EQ(placed.samples(), (std::vector<int>{0}));
    EXPECT_EQ(placed.notes(), (std::vector<int>{Metronome::accentedBeatNote}));

    // The click at 0.5 s: 100 samples into the next block.
    ASSERT_TRUE(waitFor([&] {
        report(0.5 - 100 * perSample);
        return placed.samples().size() == 2;
    }));
    EXPECT_EQ(placed.samples()[1], 100);

    // The click at 1.0 s is not taken three blocks ahead, and is taken at once a little late.
    report(1.0 - 3 * blockFrames * perSample);
    std::this_thread::sleep_for(50ms);
    report(1.0 - 3 * blockFrames * perSample);
    EXPECT_EQ(placed.samples().size(), 2u);
    ASSERT_TRUE(waitFor([&] {
        report(1.0 + 10 * perSample);
        return placed.samples().size() == 3;
    }));
    EXPECT_EQ(placed.samples()[2], 0);
    metronome.pauseMetronome();
    // No click sounded twice: the metronome's thread took none of them itself.
    EXPECT_EQ(listener.clicks().size(), 3u);
}

TEST(Metronome, GuardsItsTempoAndDurationAndKeepsABuiltList)
{
    Metronome metronome;
    metronome.setBpm(0.0);
    metronome.setSongDuration(10.7);
    metronome.createMetronomeTimestamps();
    const auto clicks = metronome.getMetronomeTimestamps();
    ASSERT_EQ(clicks.size(), 20u);
    EXPECT_EQ(clicks[1].time, 0.5);
    EXPECT_EQ(accentTimes(clicks), (std::vector<double>{0, 2, 4, 6, 8}));

    // A list once built stays until the metronome stops.
    metronome.setBpm(60.0);
    metronome.createMetronomeTimestamps();
    EXPECT_EQ(metronome.getMetronomeTimestamps().size(), 20u);
    metronome.stopMetronome();
    EXPECT_TRUE(metronome.getMetronomeTimestamps().empty());
    metronome.createMetronomeTimestamps();
    EXPECT_EQ(metronome.getMetronomeTimestamps().size(), 10u);

    metronome.stopMetronome();
    // 120 clicks a minute for at most a day.
    for (const double duration : {notANumber, -5.0, 1.0e12}) {
        metronome.setSongDuration(duration);
        metronome.createMetronomeTimestamps();
        EXPECT_LE(metronome.getMetronomeTimestamps().size(), static_cast<size_t>(2 * 24 * 60 * 60)) << duration;
        metronome.stopMetronome();
    }
}

}  // namespace
