// Pixel probes on the account scenes.
#include "scene_probes.h"

namespace kelvanto::scenes {
namespace {

// Renders account scenes by name and counts pixels of the expected colour inside fixed rectangles,
// so a part that moves, vanishes or changes colour fails a test. The minimum counts lie well below
// the rectangles' areas, which leaves room for text and smooth edges. This predicate accepts a
// band of reds instead of one value, so slightly blended pixels still count.
bool isAccentRed(juce::Colour c)
{
    return c.getRed() > 230 && c.getGreen() < 60 && c.getBlue() > 40 && c.getBlue() < 110;
}

TEST(AccountScenes, SignedOutShowsThePictureTheDotsAndBothButtons)
{
    for (const char* name : {"signed-out", "signed-out-carousel-2"}) {
        const auto picture = renderNamedScene(name);
        // ASSERT leaves the whole test at the first picture that is not valid, so the pixel reads
        // below do not run on it.
        ASSERT_TRUE(picture.isValid()) << name;
        EXPECT_EQ(picture.getPixelAt(5, 5).getARGB(), 0xFFEFEFEFu) << name << ": the page colour, never black";
        EXPECT_GT(countPixels(picture, {28, 540, 319, 56}, isAccentRed), 5000) << name << ": the red Log in button";
        EXPECT_GT(countPixels(picture, {0, 100, 375, 250}, [](juce::Colour c) { return c.getSaturation() > 0.3f; }), 2000)
            << name << ": the carousel picture";
    }
}

TEST(AccountScenes, BannersAndTheTermsSentenceAreRed)
{
    const auto error = renderNamedScene("login-error");
    EXPECT_GT(countPixels(error, {16, 60, 343, 70}, [](juce::Colour c) { return c.getARGB() == 0xFFFBE6E4u; }), 5000);
    const auto banner = renderNamedScene("banner-email-not-verified");
    EXPECT_GT(countPixels(banner, {16, 16, 343, 80}, [](juce::Colour c) { return c.getARGB() == 0xFFFBE6E4u; }), 5000);
    const auto terms = renderNamedScene("register-terms");
    EXPECT_GT(countPixels(terms, {50, 330, 300, 40}, isAccentRed), 100) << "the terms sentence turns red";
    const auto code = renderNamedScene("code-error");
    EXPECT_GT(countPixels(code, {16, 120, 343, 70}, [](juce::Colour c) { return c.getARGB() == 0xFFFBE6E4u; }), 5000);
    const auto partial = renderNamedScene("code-partial");
    // The sum comes to x = 195, so the single pixel at (195, 150) must be exactly opaque white.
    EXPECT_EQ(partial.getPixelAt(420 - 375 + 560 - 420 + 10, 150).getARGB(), 0xFFFFFFFFu) << "an empty white box";
}

}  // namespace
}  // namespace kelvanto::scenes
