// Pixel probes on the scenes of the pages that change an account.
#include "scene_probes.h"

namespace kelvanto::scenes {
namespace {

// A range rather than one value, to allow for small differences in rendering. The banner's pink
// stays out: its red is 251, but its green is 230.
bool isAccentRed(juce::Colour c)
{
    return c.getRed() > 230 && c.getGreen() < 60 && c.getBlue() > 40 && c.getBlue() < 110;
}
// Exact, alpha included, so a pixel blended with anything else does not count as page.
bool isPage(juce::Colour c)
{
    return c.getARGB() == 0xFFEFEFEFu;
}
bool isBannerRed(juce::Colour c)
{
    return c.getARGB() == 0xFFFBE6E4u;
}
// JUCE's brightness is the largest channel, so accent red, with red above 230, is at least 0.9 and
// never counts as dark text. The saturation limit keeps out dark but coloured pixels.
bool isDarkText(juce::Colour c)
{
    return c.getBrightness() < 0.5f && c.getSaturation() < 0.2f;
}

TEST(AccountChangeScenes, EveryPageIsOnThePageColourWithItsRedButton)
{
    // Expected button bounds in scene coordinates. An area of 343 by 50 is 17150 pixels, so the
    // bar of 10000 leaves room for the label and rounded corners, yet fails if the button moves
    // far.
    const struct {
        const char* name;
        juce::Rectangle<int> button;
    } cases[] = {{"forgot-step1", {16, 310, 343, 50}},   {"forgot-step2", {16, 393, 343, 50}},
                 {"change-email", {16, 336, 343, 50}},   {"change-password-mismatch", {16, 467, 343, 50}},
                 {"delete-confirm", {16, 162, 343, 50}}, {"sign-up-modal", {28, 540, 319, 54}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = renderNamedScene(c.name);
        // A failed ASSERT leaves the whole test, so the scenes after this one are not tried.
        ASSERT_TRUE(picture.isValid());
        EXPECT_TRUE(isPage(picture.getPixelAt(5, 740))) << "never a black or blank page";
        EXPECT_GT(countPixels(picture, c.button, isAccentRed), 10000) << "the primary button";
    }
}

TEST(AccountChangeScenes, TheStepMarkerSitsOnTheCurrentStepsCircle)
{
    // The circles' centres: 20, 187 and 355 at y 72; filled only under the marker.
    const auto first = renderNamedScene("forgot-step1");
    const auto second = renderNamedScene("forgot-step2");
    // The page's 0xEF grey has brightness 239 / 255, about 0.94, and so reads as not filled. A
    // bright red would too, as only the largest channel counts.
    const auto filled = [](juce::Colour c) { return c.getBrightness() < 0.8f; };
    EXPECT_TRUE(filled(first.getPixelAt(20, 72)));
    EXPECT_FALSE(filled(first.getPixelAt(187, 72)));
    EXPECT_FALSE(filled(second.getPixelAt(20, 72)));
    EXPECT_TRUE(filled(second.getPixelAt(187, 72)));
    // The area's middle, 130 + 115 / 2, is about 187: the second circle's centre.
    EXPECT_GT(countPixels(second, {130, 78, 115, 14}, isDarkText), 20) << "\"2. Reset password\", centred";
    EXPECT_GT(countPixels(first, {16, 78, 80, 14}, isDarkText), 20) << "\"1. Enter email\", at the left";
    EXPECT_GT(countPixels(first, {30, 240, 200, 20}, isDarkText), 30) << "the login form's address in the field";
}

TEST(AccountChangeScenes, NamesOfEveryScriptShowInTheProfilesNameField)
{
    // Drawn with a system font where the app's has no glyphs: ink of the name, right-aligned in
    // its row, as the Latin name's.
    for (const auto* name : {"profile-name-chinese", "profile-name-greek", "profile-name-cyrillic"}) {
        SCOPED_TRACE(name);
        const auto picture = renderNamedScene(name);
        ASSERT_TRUE(picture.isValid());
        // The area ends at x 345 and is only 115 wide, so a name drawn from the left of the row
        // would miss it.
        EXPECT_GT(countPixels(picture, {230, 296, 115, 20}, isDarkText), 50) << "the name, in its row";
        EXPECT_EQ(picture.getPixelAt(100, 285).getARGB(), 0xFFF8F8F8u) << "the name row";
    }
}

TEST(AccountChangeScenes, ANameTooLongForItsFieldShowsItsStartAndEndsInAnEllipsis)
{
    const auto longName = renderNamedScene("profile-name-long-greek");
    const auto shortName = renderNamedScene("profile-name-greek");
    ASSERT_TRUE(longName.isValid());
    // The field runs from x 89 to 343 on the name row (text baseline near y 311).
    const juce::Rectangle<int> fieldStart(89, 298, 20, 18);
    // The short name is the control: without it, ink here could belong to something that is drawn
    // for any name.
    EXPECT_GT(countPixels(longName, fieldStart, isDarkText), 10) << "the name's first letters, whole, at the field's start";
    EXPECT_EQ(countPixels(shortName, fieldStart, isDarkText), 0) << "a name that fits stays right-aligned";
    // The end: three dots on the baseline and nothing above them.
    const auto isInk = [](juce::Colour c) { return c.getBrightness() < 0.7f; };
    // Two bands, y 296 to 305 and 307 to 312, split the last 11 columns above and around the
    // baseline. A letter would leave ink in the upper one; dots reach only the lower. isInk is
    // looser than isDarkText because small dots are mostly soft edges.
    EXPECT_EQ(countPixels(longName, {333, 296, 11, 10}, isInk), 0) << "no letter at the very end";
    EXPECT_GE(countPixels(longName, {333, 307, 11, 6}, isInk), 3) << "the ellipsis's dots";
}

TEST(AccountChangeScenes, ThePictureSheetSaysWhyAFileWasRefusedAboveItsRows)
{
    const auto picture = renderNamedScene("profile-picture-sheet-refused");
    ASSERT_TRUE(picture.isValid());
    // The box is 343 by 58, 19894 pixels; the exact banner colour need fill only about 60%, since
    // text and icon cover the rest.
    EXPECT_GT(countPixels(picture, {16, 538, 343, 58}, isBannerRed), 12000) << "the message's box";
    EXPECT_GT(countPixels(picture, {56, 545, 290, 42}, isAccentRed), 150) << "its text, on two lines";
    EXPECT_GT(countPixels(picture, {20, 555, 40, 24}, isAccentRed), 100) << "its icon";
    EXPECT_GT(countPixels(picture, {100, 633, 175, 20}, isAccentRed), 100) << "\"Delete Current Photo\" below it";
    EXPECT_GT(countPixels(picture, {130, 690, 115, 18}, isDarkText), 50) << "\"Choose Photo\"";
}

TEST(AccountChangeScenes, TheProfileShowsThePlaceholderOrThePictureAndItsRows)
{
    const auto without = renderNamedScene("profile-no-picture");
    const auto with = renderNamedScene("profile-picture");
    // Matches the portrait's background (42, 157, 143) but not its orange disc, whose red is 244.
    // That is why the bar below is far under the circle's area of about 11300.
    const auto teal = [](juce::Colour c) { return c.getGreen() > 130 && c.getRed() < 80 && c.getBlue() > 110; };
    EXPECT_EQ(countPixels(without, {127, 75, 120, 120}, teal), 0);
    EXPECT_GT(countPixels(with, {127, 75, 120, 120}, teal), 2000) << "the picture, clipped to its circle";
    // Inside the 120-point square but 57 left of and 57 above its centre (187, 135): about 81
    // away, beyond the radius of 60.
    EXPECT_EQ(with.getPixelAt(130, 78).getARGB(), 0xFFEFEFEFu) << "outside the circle";
    for (const auto* picture : {&without, &with}) {
        EXPECT_GT(countPixels(*picture, {100, 215, 175, 20}, isAccentRed), 100) << "\"Change profile picture\"";
        EXPECT_EQ(picture->getPixelAt(100, 285).getARGB(), 0xFFF8F8F8u) << "the name row";
        EXPECT_GT(countPixels(*picture, {230, 296, 115, 20}, isDarkText), 50) << "the name, in its row";
        EXPECT_GT(countPixels(*picture, {240, 525, 100, 20}, isDarkText), 20) << "the password's dots";
    }
}

TEST(AccountChangeScenes, ThePictureInMotionFadingInAndHalfwayToFullScreen)
{
    // Each channel must lie within 20 of the midpoint. From grey 220 to teal 42 the red midpoint
    // is about 131, so neither end of the fade passes.
    const auto between = [](juce::Colour c, juce::Colour from, juce::Colour to) {
        const auto half = from.interpolatedWith(to, 0.5f);
        return std::abs(c.getRed() - half.getRed()) < 20 && std::abs(c.getGreen() - half.getGreen()) < 20 &&
            std::abs(c.getBlue() - half.getBlue()) < 20;
    };
    const juce::Colour teal(0xFF2A9D8F), placeholderGrey(0xFFDCDCDC), page(0xFFEFEFEF);

    // 50 ms into its 100 ms fade: the picture half over the placeholder, inside the circle only.
    const auto fading = renderNamedScene("profile-picture-fade-50ms");
    // 50 left of the circle's centre, so inside it, and over the portrait's plain teal, clear of
    // the orange disc.
    EXPECT_TRUE(between(fading.getPixelAt(137, 135), placeholderGrey, teal)) << fading.getPixelAt(137, 135).toDisplayString(true);
    EXPECT_EQ(fading.getPixelAt(130, 78).getARGB(), 0xFFEFEFEFu) << "outside the circle";

    // Halfway to full screen: the picture between the circle (127, 75, 120) and the centred square
    // (0, 188, 375), its corners half as round, over the black barrier at half strength; the
    // circle itself shows nothing while its picture flies.
    const auto flying = renderNamedScene("profile-detail-transition-mid");
    const auto isTeal = [teal](juce::Colour c) {
        return std::abs(c.getRed() - teal.getRed()) < 12 && std::abs(c.getGreen() - teal.getGreen()) < 12;
    };
    // Halfway, the square starts at (63.5, 131.5) with side 247.5. This point is near its left
    // edge, where the portrait is still plain teal.
    EXPECT_TRUE(isTeal(flying.getPixelAt(75, 250))) << flying.getPixelAt(75, 250).toDisplayString(true);
    // The area holds 60516 pixels; only about half must be teal, because the disc and the
    // shoulders are orange.
    EXPECT_GT(countPixels(flying, {64, 132, 246, 246}, isTeal), 30000) << "about 247 points square";
    EXPECT_EQ(countPixels(flying, {0, 0, 375, 125}, isTeal), 0) << "nothing above the picture";
    const auto isDimmedTeal = [teal](juce::Colour c) {
        // Teal under a half-strength black barrier has green near 78 and red near 21. The dimmed
        // page is grey, so its green does not exceed its red by 30.
        return c.getGreen() > c.getRed() + 30 && std::abs(c.getGreen() - teal.getGreen() / 2) < 20;
    };
    // y 75 to 124 is the part of the circle that the flying picture, starting near y 131, does not
    // cover. A picture left behind in the circle would show here, dimmed.
    EXPECT_EQ(countPixels(flying, {127, 75, 120, 50}, isDimmedTeal), 0) << "the circle shows nothing under the barrier";
    EXPECT_EQ(countPixels(flying, {0, 385, 375, 360}, isTeal), 0) << "nothing below it";
    // Only 2.5 points in from the square's corner, so it would be teal if the corners were not
    // rounded.
    EXPECT_FALSE(isTeal(flying.getPixelAt(66, 134))) << "a rounded corner";
    EXPECT_TRUE(between(flying.getPixelAt(5, 740), page, juce::Colours::black))
        << flying.getPixelAt(5, 740).toDisplayString(true);
}

TEST(AccountChangeScenes, BannersAndTheCompletionCheckMark)
{
    const auto mismatch = renderNamedScene("change-password-mismatch");
    EXPECT_GT(countPixels(mismatch, {16, 145, 343, 40}, isBannerRed), 5000);
    const auto complete = renderNamedScene("delete-complete");
    const auto green = [](juce::Colour c) { return c.getGreen() > 100 && c.getRed() < 90 && c.getBlue() < 40; };
    EXPECT_GT(countPixels(complete, {135, 83, 105, 105}, green), 1500) << "the closed circle and the tick";
    EXPECT_GT(countPixels(complete, {20, 212, 335, 40}, isDarkText), 200) << "the text";
    EXPECT_GT(countPixels(complete, {16, 295, 343, 30}, isAccentRed), 100) << "\"Go to Free Play\"";
    // Counts whatever is not exactly the page colour, so even a faint second button below the
    // first would fail.
    EXPECT_EQ(countPixels(complete, {0, 360, 375, 380}, [](juce::Colour c) { return !isPage(c); }), 0) << "one button only";
    const auto saved = renderNamedScene("forgot-complete");
    // The same area and bar as for the deletion: both completion pages show the mark in one place.
    EXPECT_GT(countPixels(saved, {135, 83, 105, 105}, green), 1500);
    const auto modal = renderNamedScene("sign-up-modal");
    EXPECT_GT(countPixels(modal, {140, 685, 95, 22}, isDarkText), 50) << "\"Close\"";
}

}  // namespace
}  // namespace kelvanto::scenes
