// The track player rendered offline, block by block, over tracks held in memory whose sample
// values tell where each output sample came from.
#include "Music/KelvantoAudioPlayer.h"
#include "music/song_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

using kelvanto::testing::BufferAudioReader;
using kelvanto::testing::makeAudio;

constexpr int blockSize = 256;
constexpr double rate = 44100.0;

// Sample k of the left channel is (k mod 8192) / 8192 and the right channel its negative:
// exact in float, so an output sample names the track sample it came from.
float marker(int channel, int sample)
{
    const float value = static_cast<float>(sample % 8192) / 8192.0f;
    return channel == 0 ? value : -value;
}

juce::AudioBuffer<float> markedTrack(double seconds, double sampleRate = rate)
{
    return makeAudio(static_cast<int>(seconds * sampleRate), marker);
}

// Noise, so that resampling differences show everywhere.
juce::AudioBuffer<float> noiseTrack(double seconds, double sampleRate)
{
    juce::Random random(42);
    return makeAudio(static_cast<int>(seconds * sampleRate), [&random](int, int) { return random.nextFloat() - 0.5f; });
}

struct PositionRecorder : KelvantoAudioPlayer::AudioPlayerListener {
    std::vector<double> positions;
    std::vector<KelvantoAudioPlayer::PlaybackTiming> timings;
    void timestampUpdated(double seconds) override { positions.push_back(seconds); }
    void playbackTimingUpdated(const KelvantoAudioPlayer::PlaybackTiming& timing) override { timings.push_back(timing); }
};

// Renders blocks as the device callback would: outputs cleared, then the source fills them.
juce::AudioBuffer<float> render(juce::AudioSource& source, int blocks, int samplesPerBlock = blockSize)
{
    juce::AudioBuffer<float> output(2, blocks * samplesPerBlock);
    output.clear();
    for (int block = 0; block < blocks; ++block) {
        juce::AudioBuffer<float> view(output.getArrayOfWritePointers(), 2, block * samplesPerBlock, samplesPerBlock);
        source.getNextAudioBlock(juce::AudioSourceChannelInfo(view));
    }
    return output;
}

std::unique_ptr<KelvantoAudioPlayer> makePlayer(juce::AudioBuffer<float> track, double trackRate = rate)
{
    return std::make_unique<KelvantoAudioPlayer>(new BufferAudioReader(std::move(track), trackRate), true, 2);
}

// A player of a marked track, prepared for 256-frame blocks at 44100 Hz and playing.
std::unique_ptr<KelvantoAudioPlayer> playingPlayer(double trackSeconds)
{
    auto player = makePlayer(markedTrack(trackSeconds));
    player->prepareToPlay(blockSize, rate);
    player->play();
    return player;
}

float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int sample = 0; sample < a.getNumSamples(); ++sample)
            largest = std::max(largest, std::abs(a.getSample(channel, sample) - b.getSample(channel, sample)));
    return largest;
}

// The output sample `at` came from track sample `trackSample` (both channels).
void expectFromTrack(const juce::AudioBuffer<float>& output, int at, juce::int64 trackSample)
{
    ASSERT_EQ(output.getSample(0, at), marker(0, static_cast<int>(trackSample))) << "output sample " << at;
    ASSERT_EQ(output.getSample(1, at), marker(1, static_cast<int>(trackSample))) << "output sample " << at;
}

// The output from sample `from` on is the track from `trackSample` on.
void expectTrackFrom(const juce::AudioBuffer<float>& output, int from, juce::int64 trackSample)
{
    for (int sample = from; sample < output.getNumSamples(); ++sample)
        expectFromTrack(output, sample, trackSample + sample - from);
}

// --- speed -------------------------------------------------------------------------------------

struct SpeedCase {
    double userRatio;
    double trackRate;
    double deviceRate;
};

class PlayerSpeed : public ::testing::TestWithParam<SpeedCase> {};

// The player resamples like juce::ResamplingAudioSource (the same filter and interpolation) at
// the speed times track rate / device rate, so pitch and song time stay those of the track.
TEST_P(PlayerSpeed, MatchesTheReferenceResamplerAtTheSpeedAndRateRatio)
{
    const auto [userRatio, trackRate, deviceRate] = GetParam();
    const auto track = noiseTrack(1.0, trackRate);

    auto player = makePlayer(track, trackRate);
    player->setUserResamplingRatio(userRatio);
    player->prepareToPlay(blockSize, deviceRate);
    player->play();

    juce::AudioFormatReaderSource input(new BufferAudioReader(track, trackRate), true);
    juce::ResamplingAudioSource reference(&input, false, 2);
    reference.setResamplingRatio(userRatio * trackRate / deviceRate);
    reference.prepareToPlay(blockSize, deviceRate);

    const int blocks = 60;
    const auto played = render(*player, blocks);
    const auto expected = render(reference, blocks);
    EXPECT_LE(largestDifference(played, expected), 1.0e-6f);
    EXPECT_EQ(player->getNextReadPosition(), input.getNextReadPosition());
    // Song time runs at the speed, in seconds of the track.
    EXPECT_NEAR(player->getCurrentPosition(), userRatio * blocks * blockSize / deviceRate, 8.0 / trackRate);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PlayerSpeed,
                         ::testing::Values(SpeedCase{0.5, rate, rate}, SpeedCase{0.8, rate, rate}, SpeedCase{1.0, rate, rate},
                                           SpeedCase{1.5, rate, rate}, SpeedCase{1.0, rate, 48000.0},
                                           SpeedCase{1.0, 48000.0, rate}, SpeedCase{0.5, rate, 48000.0},
                                           SpeedCase{1.0, 22050.0, rate}),
                         [](const auto& generated) {
                             const auto& speed = generated.param;
                             return "Speed" + std::to_string(static_cast<int>(speed.userRatio * 100)) + "Track" +
                                 std::to_string(static_cast<int>(speed.trackRate)) + "Device" +
                                 std::to_string(static_cast<int>(speed.deviceRate));
                         });

TEST(Player, PlaysTheTrackSampleForSampleAtNormalSpeed)
{
    auto player = playingPlayer(1.0);
    expectTrackFrom(render(*player, 20), 0, 0);
}

TEST(Player, ANonPositiveOrUnusableSpeedPlaysNothing)
{
    for (const double userRatio : {-1.0, 0.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(userRatio);
        auto player = makePlayer(markedTrack(1.0));
        player->setPosition(0.5);
        player->setUserResamplingRatio(userRatio);
        player->prepareToPlay(blockSize, rate);
        player->play();
        const auto output = render(*player, 4);
        EXPECT_EQ(output.getMagnitude(0, output.getNumSamples()), 0.0f);
        EXPECT_EQ(player->getNextReadPosition(), static_cast<juce::int64>(0.5 * rate));
    }
}

TEST(Player, HoldsASpeedBetweenAQuarterAndFourTimesNormal)
{
    struct Case {
        double userRatio;
        int trackSamplesPerBlock;
    };
    const Case cases[] = {
        {1.0e300, 4 * blockSize}, {1000.0, 4 * blockSize}, {4.0, 4 * blockSize}, {0.25, blockSize / 4}, {1.0e-9, blockSize / 4}};
    for (const auto& [userRatio, trackSamplesPerBlock] : cases) {
        SCOPED_TRACE(userRatio);
        auto player = makePlayer(markedTrack(2.0));
        player->setUserResamplingRatio(userRatio);
        player->prepareToPlay(blockSize, rate);
        player->play();
        render(*player, 1);
        const auto before = player->getNextReadPosition();
        render(*player, 4);
        EXPECT_EQ(player->getNextReadPosition() - before, 4 * trackSamplesPerBlock);
    }
}

TEST(Player, TakesANewSpeedAtTheNextPlay)
{
    auto player = playingPlayer(2.0);
    render(*player, 2);
    player->setUserResamplingRatio(0.5);

    auto before = player->getNextReadPosition();
    render(*player, 4);
    EXPECT_EQ(player->getNextReadPosition() - before, 4 * blockSize);

    player->play();
    before = player->getNextReadPosition();
    render(*player, 4);
    EXPECT_EQ(player->getNextReadPosition() - before, 4 * blockSize / 2);
}

// --- timing for what follows the track ----------------------------------------------------------

// After every block the player tells where the next block starts in the track: the next block's
// first sample plays exactly that track sample, also when a section loops back in between, and
// when the track plays toward a section that lies ahead of it.
TEST(Player, TellsTheTrackSampleTheNextBlockStartsWith)
{
    struct Case {
        const char* name;
        double sectionStart;  // seconds; no section when the duration is 0
        double sectionSamples;
        double startAt;  // where the track starts, after the section is set
    };
    const Case cases[] = {
        {"no section", 0.0, 0.0, 0.0},
        {"a section of 300 samples", 0.5, 300.0, 0.5},
        {"a section of 4096 samples ahead of the position", 0.5, 4096.0, 0.5 - 1000.0 / rate},
    };
    for (const auto& [name, sectionStart, sectionSamples, startAt] : cases) {
        SCOPED_TRACE(name);
        auto player = makePlayer(markedTrack(1.0));
        PositionRecorder recorder;
        player->addListener(&recorder);
        if (sectionSamples > 0.0) {
            player->setSectionPosition(sectionStart);
            player->setSectionDuration(sectionSamples / rate);
        }
        player->setPosition(startAt);
        player->prepareToPlay(blockSize, rate);
        player->play();
        for (int block = 0; block < 8; ++block) {
            const auto output = render(*player, 1);
            if (block > 0) {
                const auto& previous = recorder.timings[static_cast<size_t>(block - 1)];
                const double trackSample = previous.nextBlockStart * rate;
                ASSERT_EQ(trackSample, std::floor(trackSample)) << block;
                expectFromTrack(output, 0, static_cast<juce::int64>(trackSample));
            }
        }
        ASSERT_EQ(recorder.timings.size(), 8u);
        EXPECT_EQ(recorder.timings[0].secondsPerSample, 1.0 / rate);
        EXPECT_EQ(recorder.timings[0].blockSize, blockSize);
    }
}

TEST(Player, AtHalfSpeedEachOutputSampleMovesHalfATrackSample)
{
    auto player = playingPlayer(1.0);
    PositionRecorder recorder;
    player->addListener(&recorder);
    player->setUserResamplingRatio(0.5);
    player->play();
    render(*player, 3);
    ASSERT_EQ(recorder.timings.size(), 3u);
    EXPECT_EQ(recorder.timings[0].secondsPerSample, 0.5 / rate);
    EXPECT_DOUBLE_EQ(recorder.timings[2].nextBlockStart - recorder.timings[1].nextBlockStart, 0.5 * blockSize / rate);
}

// A start announced one block ahead: the first block stays silent and only tells where the track
// will start, so that a click put on the next block starts with the track's first sample.
TEST(Player, AnAnnouncedStartTellsWhereTheTrackStartsOneSilentBlockAhead)
{
    auto player = makePlayer(markedTrack(1.0));
    PositionRecorder recorder;
    player->addListener(&recorder);
    player->setPosition(0.25);
    player->playAnnounced();
    player->prepareToPlay(blockSize, rate);

    const auto announcing = render(*player, 1);
    EXPECT_EQ(announcing.getMagnitude(0, blockSize), 0.0f);
    ASSERT_EQ(recorder.timings.size(), 1u);
    EXPECT_EQ(recorder.timings[0].nextBlockStart, 0.25);
    EXPECT_TRUE(recorder.positions.empty());
    expectTrackFrom(render(*player, 2), 0, static_cast<juce::int64>(0.25 * rate));

    // Already playing, it announces nothing and plays on.
    const auto position = player->getNextReadPosition();
    player->playAnnounced();
    expectTrackFrom(render(*player, 1), 0, position - 3);
}

// --- positions and sections ---------------------------------------------------------------------

TEST(Player, ASeekIsHeardFromTheNextBlockAndStopKeepsThePosition)
{
    auto player = playingPlayer(3.0);
    render(*player, 3);

    player->setPosition(1.5);
    const juce::int64 seek = static_cast<juce::int64>(1.5 * rate);
    // The three samples already read ahead come first.
    expectTrackFrom(render(*player, 2), 3, seek);

    const auto position = player->getNextReadPosition();
    player->stop();
    EXPECT_EQ(player->getNextReadPosition(), position);
    EXPECT_EQ(render(*player, 1).getMagnitude(0, blockSize), 0.0f);

    // Nothing read ahead survives a stop.
    player->play();
    expectTrackFrom(render(*player, 1), 0, position);
}

// What the device plays at this moment lies in the block rendered last, behind the read position.
// A change of the transport drops that block: the position is then the one the change left, never
// one carried on from a block of before it.
TEST(Player, TheSoundingPositionLiesInTheLastBlockUntilTheTransportChanges)
{
    const std::vector<std::pair<const char*, std::function<void(KelvantoAudioPlayer&)>>> changes{
        {"seek", [](KelvantoAudioPlayer& player) { player.setPosition(2.0); }},
        {"pause", [](KelvantoAudioPlayer& player) { player.pause(); }},
        {"stop", [](KelvantoAudioPlayer& player) { player.stop(); }},
        {"section", [](KelvantoAudioPlayer& player) { player.setSectionDuration(0.01); }},
        {"play again", [](KelvantoAudioPlayer& player) { player.play(); }},
        {"device restart", [](KelvantoAudioPlayer& player) { player.prepareToPlay(blockSize, rate); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto player = playingPlayer(3.0);
        EXPECT_EQ(player->getSoundingPosition(), 0.0);
        PositionRecorder recorder;
        player->addListener(&recorder);
        render(*player, 4);
        const double blockEnd = recorder.timings.back().nextBlockStart;
        const double sounding = player->getSoundingPosition();
        EXPECT_GE(sounding, blockEnd - blockSize / rate);
        EXPECT_LE(sounding, blockEnd);
        EXPECT_LT(sounding, player->getCurrentPosition());

        change(*player);
        EXPECT_EQ(player->getSoundingPosition(), player->getCurrentPosition());
    }
}

struct SectionCase {
    const char* name;
    double start;
    double duration;
    double trackSeconds;
};

class PlayerSection : public ::testing::TestWithParam<SectionCase> {};

// Reading that reaches the section's end goes on at its start, and the reported positions stay
// inside the section.
TEST_P(PlayerSection, LoopsTheSectionSampleForSample)
{
    const auto& section = GetParam();
    auto player = makePlayer(markedTrack(section.trackSeconds));
    PositionRecorder recorder;
    player->addListener(&recorder);
    player->setSectionPosition(section.start);
    player->setSectionDuration(section.duration);
    ASSERT_TRUE(player->isLooping());
    player->prepareToPlay(blockSize, rate);
    player->play();

    const auto first = static_cast<juce::int64>(section.start * rate);
    const auto end = static_cast<juce::int64>(section.duration * rate + section.start * rate);
    const auto length = end - first;
    const int blocks = static_cast<int>(2.5 * static_cast<double>(length) / blockSize) + 2;
    const auto output = render(*player, blocks);
    for (int sample = 0; sample < output.getNumSamples(); ++sample)
        expectFromTrack(output, sample, first + sample % length);

    ASSERT_EQ(recorder.positions.size(), static_cast<size_t>(blocks));
    for (const double position : recorder.positions) {
        EXPECT_GE(position, static_cast<double>(first) / rate);
        EXPECT_LT(position, static_cast<double>(end) / rate);
    }
}

INSTANTIATE_TEST_SUITE_P(Sections, PlayerSection,
                         ::testing::Values(SectionCase{"TenSecondsFromTwenty", 20.0, 10.0, 31.0},
                                           SectionCase{"ShorterThanOneBlock", 0.5, 100.0 / rate, 1.0}),
                         [](const auto& generated) { return std::string(generated.param.name); });

TEST(Player, ASectionWithNoLengthIsRefusedAndTheTrackPlaysOn)
{
    for (const double duration : {-3.0, 0.5 / rate, std::nan(""), -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(duration);
        auto player = makePlayer(markedTrack(1.0));
        player->setSectionPosition(0.0);
        player->setSectionDuration(duration);
        EXPECT_FALSE(player->isLooping());
        EXPECT_EQ(player->getSectionDuration(), 0.0);

        player->prepareToPlay(blockSize, rate);
        player->play();
        expectTrackFrom(render(*player, 4), 0, 0);
    }
}

TEST(Player, SectionStartMovesTheReadPositionButItsDurationDoesNot)
{
    auto player = makePlayer(markedTrack(30.0));
    player->setSectionPosition(5.0);
    player->setPosition(6.0);
    player->setSectionDuration(2.0);
    EXPECT_EQ(player->getNextReadPosition(), static_cast<juce::int64>(6.0 * rate));

    player->setSectionPosition(12.7);
    EXPECT_EQ(player->getNextReadPosition(), static_cast<juce::int64>(12.7 * rate));
    EXPECT_DOUBLE_EQ(player->getCurrentPosition(), static_cast<double>(static_cast<juce::int64>(12.7 * rate)) / rate);
    EXPECT_DOUBLE_EQ(player->getSectionPosition(), 12.7);

    // A position beyond the section is taken modulo the section's end.
    player->setSectionPosition(10.0);
    player->setSectionDuration(10.0);
    player->setPosition(25.0);
    EXPECT_EQ(player->getNextReadPosition(), static_cast<juce::int64>(5.0 * rate));

    player->removeSection();
    EXPECT_FALSE(player->isLooping());
    EXPECT_EQ(player->getNextReadPosition(), static_cast<juce::int64>(25.0 * rate));
}

TEST(Player, ABlockLargerThanAnnouncedGrowsTheRingWithoutLosingSamples)
{
    auto player = playingPlayer(1.0);
    // Odd block sizes make the read-ahead wrap around the ring before it grows.
    juce::AudioBuffer<float> output(2, 8000);
    output.clear();
    int at = 0;
    for (const int size : {200, 250, 199, 251, 1500, 256, 3000, 256}) {
        juce::AudioBuffer<float> view(output.getArrayOfWritePointers(), 2, at, size);
        player->getNextAudioBlock(juce::AudioSourceChannelInfo(view));
        at += size;
    }
    for (int sample = 0; sample < at; ++sample)
        expectFromTrack(output, sample, sample);
}

// --- warm-up ------------------------------------------------------------------------------------

// Renders through the player's device callback, where the track gain applies.
juce::AudioBuffer<float> renderThroughCallback(KelvantoAudioPlayer& player, int blocks)
{
    juce::AudioBuffer<float> output(2, blocks * blockSize);
    output.clear();
    for (int block = 0; block < blocks; ++block) {
        float* channels[] = {output.getWritePointer(0, block * blockSize), output.getWritePointer(1, block * blockSize)};
        player.getAudioCallback()->audioDeviceIOCallbackWithContext(nullptr, 0, channels, 2, blockSize, {});
    }
    return output;
}

class PlayerWarmup : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = makePlayer(markedTrack(3.0));
        player->addListener(&recorder);
        player->setGain(0.5);
        dynamic_cast<juce::AudioSourcePlayer*>(player->getAudioCallback())->prepareToPlay(rate, blockSize);
        // Registering the callback starts the track; the engine owner asks for the warm-up after.
        player->pause();
        player->setPosition(1.0);
    }

    std::unique_ptr<KelvantoAudioPlayer> player;
    PositionRecorder recorder;
    const juce::int64 start = static_cast<juce::int64>(1.0 * rate);
};

TEST_F(PlayerWarmup, RunsMutedForATenthOfASecondThenReturnsStopped)
{
    player->warmup();
    const auto warming = renderThroughCallback(*player, 25);
    EXPECT_EQ(warming.getMagnitude(0, warming.getNumSamples()), 0.0f);
    EXPECT_TRUE(recorder.positions.empty());
    EXPECT_EQ(player->getNextReadPosition(), start);

    // Stopped: nothing more is read.
    renderThroughCallback(*player, 3);
    EXPECT_EQ(player->getNextReadPosition(), start);

    // The gain is the one set before the warm-up. The first samples are the warm-up's
    // read-ahead; then the track from the warm-up's start.
    player->play();
    const auto playing = renderThroughCallback(*player, 2);
    for (int sample = blockSize; sample < playing.getNumSamples(); ++sample)
        ASSERT_EQ(playing.getSample(0, sample), 0.5f * marker(0, static_cast<int>(start + sample - 3)));
    EXPECT_FALSE(recorder.positions.empty());
}

TEST_F(PlayerWarmup, PlayDuringAWarmupPlaysFromWhereTheWarmupBegan)
{
    player->warmup();
    renderThroughCallback(*player, 5);
    player->warmup();  // a second warm-up changes nothing
    renderThroughCallback(*player, 2);

    player->play();
    const auto playing = renderThroughCallback(*player, 4);
    // The first samples are the warm-up's read-ahead; then the track from the warm-up's start.
    for (int sample = blockSize; sample < playing.getNumSamples(); ++sample)
        ASSERT_EQ(playing.getSample(0, sample), 0.5f * marker(0, static_cast<int>(start + sample - 3)));
    // And the warm-up does not stop it later.
    renderThroughCallback(*player, 30);
    EXPECT_GT(player->getNextReadPosition(), start + 30 * blockSize);
}

TEST_F(PlayerWarmup, ASeekDuringAWarmupIsKept)
{
    player->warmup();
    renderThroughCallback(*player, 5);
    player->setPosition(2.0);
    renderThroughCallback(*player, 30);
    EXPECT_EQ(player->getNextReadPosition(), static_cast<juce::int64>(2.0 * rate));
}

TEST(Player, WithoutAReaderPlaysSilence)
{
    KelvantoAudioPlayer player(nullptr, true, 2);
    player.prepareToPlay(blockSize, rate);
    player.play();
    EXPECT_EQ(player.getTotalLength(), 0);
    EXPECT_EQ(render(player, 2).getMagnitude(0, 2 * blockSize), 0.0f);
}

}  // namespace
