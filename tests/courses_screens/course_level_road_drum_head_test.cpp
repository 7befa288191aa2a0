// A Challenging level played perfectly by the simulated sensor (the chapter's Moderate rods opened
// it): the results screen turns the drum head over, the dialog announces it once, and the chapter
// map then shows the drum head earned.
#include "course_level_road.h"

namespace kelvanto::testing {
namespace {

TEST_F(CourseLevelRoad, APerfectChallengingRunEarnsTheDrumHeadTheResultsShowed)
{
    service.withContent([](ServiceContent& content) {
        auto& play = content.playOf(content_ids::drummerEmail);
        play.levelRods[111] = 3;  // chapter 11's Basic and Moderate levels, as runs that passed left them
        play.levelRods[112] = 3;
    });
    openFirstCourse();
    ASSERT_EQ(courses->chapters()[0]->earnedModerateTensionRods, 3);
    ASSERT_EQ(courses->chapters()[0]->earnedDrumHead, 0);

    const Run run = playFirstChapter(2, true);
    EXPECT_EQ(run.struck, run.notes);
    EXPECT_TRUE(run.passed) << "the drum head turned over on the results screen";
    EXPECT_EQ(run.dialogs, (std::vector<std::string>{"You've earned a custom drum head."}));
    ASSERT_TRUE(pumpMessagesUntil([&] { return courses->chapters()[0]->earnedDrumHead == 1; }, 10000))
        << "the chapter's drum head on the map is the web service's";
    EXPECT_TRUE(coursePage->items()[0]->drumHead().values().drumHeadEarned);
    EXPECT_EQ(courses->chapters()[0]->earnedModerateTensionRods, 3) << "no rods for a Challenging run";
    EXPECT_EQ(songUploads().size(), 1u);
}

}  // namespace
}  // namespace kelvanto::testing
