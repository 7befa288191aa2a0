// A Basic level played through without a stroke: every note missed, "Try Again!" with no rods, no
// dialog, and the chapter map unchanged; the session still goes up once.
#include "course_level_road.h"

namespace kelvanto::testing {
namespace {

TEST_F(CourseLevelRoad, ASilentRunEarnsNothing)
{
    openFirstCourse();
    const Run run = playFirstChapter(0, false);
    EXPECT_FALSE(run.passed);
    EXPECT_EQ(run.promisedRods, 0);
    EXPECT_EQ(run.dialogs, std::vector<std::string>{});
    pumpMessagesFor(2000);
    EXPECT_EQ(courses->chapters()[0]->earnedBasicTensionRods, 0);
    EXPECT_EQ(coursePage->items()[0]->drumHead().values().earnedRods, 0);

    const auto uploads = songUploads();
    ASSERT_EQ(uploads.size(), 1u);
    int missed = 0;
    for (const auto& sample : uploads[0]["data"])
        missed += sample.value("timingAccuracyType", "") == "Missed" ? 1 : 0;
    EXPECT_EQ(missed, static_cast<int>(run.notes)) << "every note of the song was missed";
}

}  // namespace
}  // namespace kelvanto::testing
