// A Basic level played perfectly by the simulated sensor: the results screen promises four rods,
// the dialog announces them once, and the chapter map then shows them from the web service's rows.
#include "course_level_road.h"

namespace kelvanto::testing {
namespace {

TEST_F(CourseLevelRoad, APerfectBasicRunEarnsTheRodsTheResultsPromised)
{
    openFirstCourse();
    ASSERT_EQ(courses->chapters()[0]->earnedBasicTensionRods, 0);

    const Run run = playFirstChapter(0, true);
    EXPECT_EQ(run.struck, run.notes);
    EXPECT_TRUE(run.passed);
    EXPECT_EQ(run.promisedRods, 4);
    EXPECT_EQ(run.dialogs, (std::vector<std::string>{"You've earned 4 tension rods."}));
    ASSERT_TRUE(pumpMessagesUntil([&] { return courses->chapters()[0]->earnedBasicTensionRods == run.promisedRods; }, 10000))
        << "the chapter's rods on the map are the web service's count";
    EXPECT_EQ(coursePage->items()[0]->drumHead().values().earnedRods, run.promisedRods);
    EXPECT_EQ(songUploads().size(), 1u) << "the play session is uploaded once";
}

}  // namespace
}  // namespace kelvanto::testing
