// Pixel probes on the Courses tab and course page scenes.
#include "scene_probes.h"

#include "screens/courses/chapter_path_painter.h"
#include "screens/courses/course_card.h"
#include "utils/styles/theme.h"
#include "widgets/cover_art_image.h"

namespace kelvanto::scenes {
namespace {

bool isNotPage(juce::Colour c)
{
    return c != Theme::pageBackground;
}
bool isWhiteText(juce::Colour c)
{
    return c.getBrightness() > 0.9f;
}
bool isInk(juce::Colour c)
{
    return c.getBrightness() < 0.5f;
}
bool isDrumRed(juce::Colour c)
{
    return c.getRed() > 150 && c.getGreen() < 90 && c.getBlue() < 110;
}
bool isNeutralGrey(juce::Colour c)
{
    return c.getSaturation() < 0.08f && c.getBrightness() < 0.85f;
}
bool isPathGold(juce::Colour c)
{
    return c.getRed() > 150 && c.getGreen() > 120 && c.getBlue() < 80;
}
bool isPathGrey(juce::Colour c)
{
    return std::abs(c.getRed() - 0xAD) < 30 && c.getSaturation() < 0.1f && c.getBrightness() < 0.85f;
}

TEST(CoursesScenes, TabShowsTheTutorialLinkAndThreeDarkenedCoversWithWhiteTexts)
{
    const auto picture = renderNamedScene("courses-tab");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {20, 70, 335, 40}, [](juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 100; }),
              100);  // orange link
    for (int top : {128, 312, 496}) {
        SCOPED_TRACE(top);
        // The cover: a coloured, darkened picture under white texts; the counters on white below.
        EXPECT_GT(countPixels(picture, {200, top + 10, 100, 40},
                              [](juce::Colour c) { return c.getSaturation() > 0.3f && c.getBrightness() < 0.65f; }),
                  2000);
        EXPECT_GT(countPixels(picture, {28, top + 16, 200, 28}, isWhiteText), 60);
        EXPECT_GT(countPixels(picture, {80, top + 130, 220, 40}, isInk), 40);
    }
    EXPECT_EQ(countPixels(picture, {0, 700, 375, 51}, isNotPage), 0);
}

TEST(CoursesScenes, EmptyCatalogueShowsOnlyTheTutorialLink)
{
    const auto picture = renderNamedScene("courses-tab-empty");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {20, 70, 335, 40}, isNotPage), 500);
    EXPECT_EQ(countPixels(picture, {0, 125, 375, 275}, isNotPage), 0);
}

TEST(CoursesScenes, DownloadingCardShowsTheBusyBoxOverItsMiddle)
{
    const auto picture = renderNamedScene("course-card-downloading");
    ASSERT_TRUE(picture.isValid());
    const auto veryDark = [](juce::Colour c) { return c.getBrightness() < 0.2f; };
    // The second card (its middle near y 396) holds the dark box; the first does not.
    EXPECT_GT(countPixels(picture, {150, 360, 75, 75}, veryDark), 3000);
    EXPECT_LT(countPixels(picture, {150, 174, 75, 75}, veryDark), 500);
}

TEST(CoursesScenes, MapWithTheSecondChapterLockedShowsGreyDrumAndGreyPath)
{
    const auto picture = renderNamedScene("course-map");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {16, 60, 120, 40}, isInk), 100);  // "3 Chapters"
    EXPECT_GT(countPixels(picture, {20, 225, 130, 130}, isDrumRed), 2000);  // the open first chapter
    // Its top rod stays clear of the course's description above it.
    EXPECT_EQ(countPixels(picture, {16, 125, 343, 58}, isDrumRed), 0);
    EXPECT_GT(countPixels(picture, {100, 185, 60, 30}, isDrumRed), 20);
    EXPECT_EQ(countPixels(picture, {225, 425, 130, 130}, isDrumRed), 0);  // the locked second
    EXPECT_GT(countPixels(picture, {225, 425, 130, 130}, isNeutralGrey), 4000);
    EXPECT_EQ(countPixels(picture, {80, 350, 220, 30}, isPathGold), 0);  // the first path: the next is locked
    EXPECT_GT(countPixels(picture, {80, 350, 220, 30}, isPathGrey), 100);
}

TEST(CoursesScenes, MapWithEveryChapterOpenShowsGoldPathsAndTheEarnedCover)
{
    const auto picture = renderNamedScene("course-map-all-open");
    ASSERT_TRUE(picture.isValid());
    EXPECT_GT(countPixels(picture, {80, 350, 220, 30}, isPathGold), 100);
    EXPECT_GT(countPixels(picture, {225, 425, 130, 130}, isDrumRed), 2000);
    // The first chapter's skin shows its cover (not the flat open grey).
    const auto skin = picture.getPixelAt(84, 290);
    EXPECT_GT(skin.getSaturation(), 0.3f);
}

TEST(CoursesScenes, FailedCoversKeepTheirPlainGrey)
{
    const auto picture = renderNamedScene("cover-failed");
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.getPixelAt(300, 30), CourseCard::coverGrey);
    EXPECT_GT(countPixels(picture, {16, 190, 130, 150}, [](juce::Colour c) { return c == CoverArtImage::placeholderGrey; }),
              10000);
}

}  // namespace
}  // namespace kelvanto::scenes
