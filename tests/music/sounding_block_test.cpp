// Where the block the device plays has got to at a given moment.
#include "Music/SoundingBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

constexpr std::int64_t blockStartedAt = 5'000'000'000;  // monotonic ns
constexpr std::int64_t millisecond = 1'000'000;

// 480 samples of a 48 kHz device (10 ms) playing a 44.1 kHz track at 0.8 times normal speed,
// from 2 s of track on: each device sample moves the track on by 0.8 / 44100 s.
SoundingBlock::Block slowedBlock()
{
    SoundingBlock::Block block;
    block.trackStart = 2.0;
    block.trackSecondsPerFrame = 0.8 / 44100.0;
    block.frames = 480;
    block.framesPerSecond = 48000.0;
    block.startedAtNanos = blockStartedAt;
    return block;
}

struct MomentCase {
    const char* name;
    std::int64_t sinceBlockStart;  // ns
    double loopStart, loopEnd;
    double expected;  // seconds of track
    std::int64_t heardSinceBlockStart;  // ns: the moment that track time plays
};

class SoundingMoment : public ::testing::TestWithParam<MomentCase> {};

TEST_P(SoundingMoment, IsTheBlockStartMovedOnByTheDeviceSamplesPlayedSince)
{
    const auto& c = GetParam();
    auto block = slowedBlock();
    block.loopStart = c.loopStart;
    block.loopEnd = c.loopEnd;
    SoundingBlock sounding;
    sounding.publish(block);
    const auto position = sounding.positionAt(blockStartedAt + c.sinceBlockStart);
    ASSERT_TRUE(position.has_value());
    EXPECT_NEAR(*position, c.expected, 1.0e-9);

    // The pair the position reports carry: the same track time, and the moment it plays, which
    // is the one asked about unless the track time was held at the block's edge.
    const auto heard = sounding.heardAt(blockStartedAt + c.sinceBlockStart);
    ASSERT_TRUE(heard.has_value());
    EXPECT_NEAR(heard->position, c.expected, 1.0e-9);
    EXPECT_NEAR(static_cast<double>(heard->atNanos - blockStartedAt), static_cast<double>(c.heardSinceBlockStart), 1.0);
}

constexpr double blockTrackSeconds = 480 * 0.8 / 44100.0;

INSTANTIATE_TEST_SUITE_P(
    Moments, SoundingMoment,
    ::testing::Values(MomentCase{"AtItsStart", 0, 0.0, 0.0, 2.0, 0},
                      MomentCase{"HalfwayThrough", 5 * millisecond, 0.0, 0.0, 2.0 + blockTrackSeconds / 2, 5 * millisecond},
                      // The block is known only once its callback came.
                      MomentCase{"BeforeItsCallback", -3 * millisecond, 0.0, 0.0, 2.0, 0},
                      // A device that stopped calling does not move the track on: the block's
                      // last moment is when its end plays.
                      MomentCase{"LongAfterItsEnd", 500 * millisecond, 0.0, 0.0, 2.0 + blockTrackSeconds, 10 * millisecond},
                      // A section from 1 s ending inside the block: its end goes on at its start.
                      MomentCase{"PastTheSectionEnd", 5 * millisecond, 1.0, 2.0 + blockTrackSeconds / 4,
                                 1.0 + blockTrackSeconds / 4, 5 * millisecond},
                      MomentCase{"BeforeTheSectionEnd", 1 * millisecond, 1.0, 2.0 + blockTrackSeconds / 4,
                                 2.0 + blockTrackSeconds / 10, 1 * millisecond}),
    [](const auto& generated) { return std::string(generated.param.name); });

TEST(SoundingBlock, NothingSoundsBeforeTheFirstBlockOrAfterAClear)
{
    SoundingBlock sounding;
    EXPECT_EQ(sounding.positionAt(blockStartedAt), std::nullopt);
    sounding.publish(slowedBlock());
    EXPECT_TRUE(sounding.positionAt(blockStartedAt).has_value());
    sounding.clear();
    EXPECT_EQ(sounding.positionAt(blockStartedAt), std::nullopt);
    EXPECT_FALSE(sounding.heardAt(blockStartedAt).has_value());
}

}  // namespace
