// The desktop's recording holder: the host's sound file is kept and nothing is merged or sent.
#include "state/stitching_model.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

TEST(StitchingModel, KeepsTheRecordedSoundAndReportsAMergeResultOnce)
{
    StitchingModel stitching;
    int notifications = 0;
    const auto listening = stitching.addListener([&] { ++notifications; });

    stitching.addAudioFile("/home/drummer/Documents/Recording.wav");
    EXPECT_EQ(stitching.audioPath(), "/home/drummer/Documents/Recording.wav");
    EXPECT_EQ(notifications, 0) << "a sound file alone is no news";

    stitching.stitchingCompleted("");
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(stitching.mergedPath(), "") << "the empty text: merging failed";
    EXPECT_FALSE(stitching.audioPath()) << "a result ends the recording's files";
}

}  // namespace
}  // namespace kelvanto
