// Pixel probes on the navigation scenes: the dialog barrier's darkness, the dialogs' rounded
// corners, a form sheet's pushed-back page over the dimmed window, and the page bar's items.
#include "scene_registry.h"

#include "utils/styles/theme.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/navigation/form_sheet_route.h"
#include "widgets/navigation/sheet_host.h"
#include "widgets/top_bar.h"

#include <gtest/gtest.h>

namespace kelvanto::scenes {
namespace {

juce::Image render(const char* name)
{
    const auto* scene = findScene(name);
    EXPECT_NE(scene, nullptr) << name;
    return scene != nullptr ? renderScene(*scene, 1.0f) : juce::Image();
}

// The page background under the dialogs' barrier of black at 54 %.
const juce::Colour dimmedPage = Theme::pageBackground.interpolatedWith(juce::Colours::black, 0.54f);

void expectNear(juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    EXPECT_NEAR(actual.getRed(), expected.getRed(), tolerance) << actual.toDisplayString(true);
    EXPECT_NEAR(actual.getGreen(), expected.getGreen(), tolerance) << actual.toDisplayString(true);
    EXPECT_NEAR(actual.getBlue(), expected.getBlue(), tolerance) << actual.toDisplayString(true);
}

bool isDark(juce::Colour c, int below = 160)
{
    return c.getRed() < below && c.getGreen() < below && c.getBlue() < below;
}

int darkPixels(const juce::Image& picture, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += isDark(picture.getPixelAt(x, y)) ? 1 : 0;
    return count;
}

// The dialog's edges, found by scanning in from the picture's edges (over the even barrier) to
// the first pixel of the dialog's background, along the centre row and a column just inside the
// dialog's left edge, clear of its corner.
juce::Rectangle<int> dialogBounds(const juce::Image& picture, juce::Colour background)
{
    const auto isDialog = [&](int x, int y) {
        const auto c = picture.getPixelAt(x, y);
        return std::abs(c.getRed() - background.getRed()) < 4 && std::abs(c.getGreen() - background.getGreen()) < 4;
    };
    const int row = picture.getHeight() / 2;
    int left = 0;
    while (left < picture.getWidth() - 1 && !isDialog(left, row))
        ++left;
    int right = picture.getWidth() - 1;
    while (right > 0 && !isDialog(right, row))
        --right;
    const int column = left + 14;
    int top = 0;
    while (top < picture.getHeight() - 1 && !isDialog(column, top))
        ++top;
    int bottom = picture.getHeight() - 1;
    while (bottom > 0 && !isDialog(column, bottom))
        --bottom;
    return juce::Rectangle<int>::leftTopRightBottom(left, top, right + 1, bottom + 1);
}

TEST(NavigationScenes, DialogsSitOverABarrierOfBlackAtFiftyFourPercentWithRoundedCorners)
{
    for (const auto* name : {"dialog-exit-practice", "dialog-reset-progress", "dialog-delete-confirmation", "dialog-error",
                             "dialog-pairing-explanation", "dialog-pause", "dialog-local-data-set-aside"}) {
        SCOPED_TRACE(name);
        const auto picture = render(name);
        expectNear(picture.getPixelAt(picture.getWidth() - 3, picture.getHeight() - 3), dimmedPage);

        const auto frame = dialogBounds(picture, Theme::pageBackground);
        ASSERT_GT(frame.getWidth(), 200);
        ASSERT_GT(frame.getHeight(), 100);
        // Radius 12: two points in from a corner lie outside the shape (the barrier shows), while
        // the edges are the frame's from 12 points along.
        expectNear(picture.getPixelAt(frame.getX() + 2, frame.getY() + 2), dimmedPage, 6);
        expectNear(picture.getPixelAt(frame.getRight() - 3, frame.getBottom() - 3), dimmedPage, 6);
        expectNear(picture.getPixelAt(frame.getX() + 12, frame.getY()), Theme::pageBackground);
        expectNear(picture.getPixelAt(frame.getX(), frame.getY() + 12), Theme::pageBackground);
    }
}

TEST(NavigationScenes, TheErrorDialogWrapsItsMessageAndShowsThePrivacyLinkInRed)
{
    const auto picture = render("dialog-error");
    const auto frame = dialogBounds(picture, Theme::pageBackground);
    EXPECT_LE(frame.getWidth(), ErrorDialog::maximumWidth);
    EXPECT_GT(frame.getWidth(), 300);
    // The link's letters in the accent red: blue above green tells them from the orange icon.
    int red = 0;
    for (int y = frame.getY(); y < frame.getBottom(); ++y)
        for (int x = frame.getX(); x < frame.getRight(); ++x) {
            const auto c = picture.getPixelAt(x, y);
            red += c.getRed() > 180 && c.getGreen() < 170 && c.getBlue() > c.getGreen() ? 1 : 0;
        }
    EXPECT_GT(red, 40);
}

TEST(NavigationScenes, TheBusyDialogIsADarkBoxWithItsWhiteMessage)
{
    const auto picture = render("dialog-activity-indicator");
    const auto box = picture.getBounds().withSizeKeepingCentre(213, 160);
    const auto inside = picture.getPixelAt(box.getX() + 10, box.getCentreY());
    expectNear(inside, dimmedPage.interpolatedWith(juce::Colours::black, 168.0f / 255.0f), 4);
    int white = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            white += picture.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT(white, 50);
}

TEST(NavigationScenes, AFormSheetPushesItsPageBackOverTheDimmedWindowWithRoundedCorners)
{
    const auto picture = render("form-sheet");
    const int pageX = static_cast<int>(SheetHost::sideInset);
    const int pageY = static_cast<int>(SheetHost::topOffset);
    // Around and behind the page's rounded top corners: the window's own colour, dimmed; no black.
    const auto backdrop = picture.getPixelAt(2, 2);
    EXPECT_FALSE(isDark(backdrop, 120)) << "no bare black area";
    EXPECT_LT(backdrop.getBrightness(), Theme::pageBackground.getBrightness()) << "dimmed";
    expectNear(picture.getPixelAt(pageX + 1, pageY + 1), backdrop, 8);
    expectNear(picture.getPixelAt(picture.getWidth() - pageX - 2, pageY + 1), backdrop, 8);
    // The page itself, dimmed a little by the sheet's barrier, in the middle of its top edge.
    EXPECT_FALSE(isDark(picture.getPixelAt(picture.getWidth() / 2, pageY + 4), 120));
    // The sheet below, its own light page with rounded top corners.
    const int sheetTop = FormSheetRoute::topGap;
    expectNear(picture.getPixelAt(picture.getWidth() / 2, sheetTop + 2), Theme::pageBackground);
    EXPECT_FALSE(isDark(picture.getPixelAt(0, sheetTop), 120)) << "outside the sheet's corner: no black";
    expectNear(picture.getPixelAt(12, sheetTop + 1), Theme::pageBackground);
}

TEST(NavigationScenes, ThePageBarShowsCancelTheTitleAndDone)
{
    const auto picture = render("page-scaffold");
    const int barTop = TopBar::topInset;
    const auto row = juce::Rectangle<int>(0, barTop, picture.getWidth(), TopBar::barHeight);
    EXPECT_GT(darkPixels(picture, row.withWidth(80)), 20) << "Cancel";
    EXPECT_GT(darkPixels(picture, row.withTrimmedLeft(120).withWidth(135)), 40) << "title";
    EXPECT_GT(darkPixels(picture, row.withTrimmedLeft(picture.getWidth() - 80)), 20) << "Done";
    expectNear(picture.getPixelAt(picture.getWidth() / 2, 2), Theme::pageBackground);
}

}  // namespace
}  // namespace kelvanto::scenes
