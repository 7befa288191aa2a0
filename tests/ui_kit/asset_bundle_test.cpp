// The asset bundle: key lookup with the scale-folder fallback, refused and unknown keys, SVG
// sources rasterised at the requested scale, painted pictures and animations cached per scale.
#include "app_foundation/capturing_logger.h"
#include "utils/images/asset_bundle.h"
#include "utils/images/asset_key.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvanto {
namespace {

// A small table of SVG sources like the embedded one.
embedded::EmbeddedFile svgFile(const char* path, const char* text)
{
    // The entry points straight at the literal's bytes without owning them, which holds because
    // string literals live as long as the program. The length leaves out the terminating zero.
    return {path, reinterpret_cast<const unsigned char*>(text), std::strlen(text)};
}

// Only the upper half is filled, so a raster that is flipped, stretched or given a background can
// be told from a correct one.
const char* const halfRedSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect x="0" y="0" width="10" height="10" fill="#FF0000"/></svg>)";
// Has no width or height attribute, so the size can only come from the viewBox.
const char* const viewBoxOnlySvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 30"><rect x="0" y="0" width="40" height="30" fill="#0000FF"/></svg>)";
// Stored under an .svg path, so that finding the source is not enough: it must also parse before
// its key counts as present.
const char* const notAnSvg = "this is not a picture";

// A path here maps to a key by gaining the prefix "assets/images/" and changing its ending:
// "icons/half-red.svg" is asked for as "assets/images/icons/half-red.png".
const embedded::EmbeddedFile fixtureSources[] = {
    svgFile("icons/half-red.svg", halfRedSvg),
    svgFile("icons/view-box.svg", viewBoxOnlySvg),
    svgFile("broken/not-svg.svg", notAnSvg),
};

// Each test gets a new bundle over the same sources, so pictures registered by one test are not
// there for the next.
class AssetBundleTest : public ::testing::Test {
protected:
    AssetBundle bundle{fixtureSources};
};

// Candidates run from the requested folder down to the plain key and never upwards: 2.0x does not
// try 3.0x. A refused key gives an empty list, which covers parent steps, a leading slash,
// backslashes, control characters and the empty key.
TEST(AssetKey, ScaleFolderFallbackCandidates)
{
    const struct {
        const char* key;
        juce::StringArray candidates;
    } cases[] = {
        {"assets/images/tabs/3.0x/a.png",
         {"assets/images/tabs/3.0x/a.png", "assets/images/tabs/2.0x/a.png", "assets/images/tabs/a.png"}},
        {"assets/images/tabs/2.0x/a.png", {"assets/images/tabs/2.0x/a.png", "assets/images/tabs/a.png"}},
        {"assets/images/tabs/a.png", {"assets/images/tabs/a.png"}},
        {"assets/SampleLibraries/Standard/Kick/3.0x/image.png",
         {"assets/SampleLibraries/Standard/Kick/3.0x/image.png", "assets/SampleLibraries/Standard/Kick/2.0x/image.png",
          "assets/SampleLibraries/Standard/Kick/image.png"}},
        {"a.png", {"a.png"}},
        {"../a.png", {}},
        {"/etc/passwd", {}},
        {"assets/images/tabs/../../secret.png", {}},
        {"assets\\images\\a.png", {}},
        {"assets/images/a\n.png", {}},
        {"", {}},
    };
    // Compares whole lists, so the order is checked too; it decides which picture wins when
    // several folders have one.
    for (const auto& c : cases)
        EXPECT_EQ(assetKeyCandidates(c.key), c.candidates) << c.key;
}

TEST_F(AssetBundleTest, LookupTable)
{
    const struct {
        const char* key;
        bool found;
        juce::Rectangle<float> size;
    } cases[] = {
        {"assets/images/icons/half-red.png", true, {10, 20}},
        {"assets/images/icons/2.0x/half-red.png", true, {10, 20}},
        {"assets/images/icons/3.0x/half-red.png", true, {10, 20}},
        {"assets/images/icons/view-box.png", true, {40, 30}},  // size from the viewBox
        {"assets/images/icons/missing.png", false, {24, 24}},
        {"assets/images/icons/half-red.svg", false, {24, 24}},  // the source's name is not a key
        {"assets/images/broken/not-svg.png", false, {24, 24}},
        {"../assets/images/icons/half-red.png", false, {24, 24}},
        {"/assets/images/icons/half-red.png", false, {24, 24}},
        {"assets/images/icons/../icons/half-red.png", false, {24, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(bundle.contains(c.key), c.found);
        // Bounds are in points, so the 2.0x and 3.0x keys report the same 10 by 20 as the plain
        // one. Keys that are not found report the placeholder's 24 by 24.
        EXPECT_EQ(bundle.logicalBounds(c.key), c.size);
    }
}

TEST_F(AssetBundleTest, SvgSourcesAreRasterisedAtTheRequestedScale)
{
    for (const float scale : {1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        // The key names the 3.0x folder at every scale, which shows that the scale argument alone
        // sets the pixel size: at 1.0 the image is 10 by 20, not 30 by 60.
        const auto image = bundle.getImage("assets/images/icons/3.0x/half-red.png", scale);
        ASSERT_EQ(image.getWidth(), juce::roundToInt(10 * scale));
        ASSERT_EQ(image.getHeight(), juce::roundToInt(20 * scale));
        // Samples the middle of each half, away from the blurred edge between them: at scale 1
        // these are (5, 5) in the red and (5, 15) in the transparent part.
        EXPECT_EQ(image.getPixelAt(image.getWidth() / 2, image.getHeight() / 4), juce::Colour(0xFFFF0000));
        EXPECT_EQ(image.getPixelAt(image.getWidth() / 2, image.getHeight() * 3 / 4).getAlpha(), 0);
    }
    // Cached: the same scale gives the same pixels.
    const auto first = bundle.getImage("assets/images/icons/half-red.png", 2.0f);
    // Comparing two juce::Image objects asks whether they share the same pixel data, not whether
    // they look alike. Two separate rasters would fail here, so both keys must lead to one cached
    // image.
    EXPECT_TRUE(first == bundle.getImage("assets/images/icons/2.0x/half-red.png", 2.0f));
}

TEST_F(AssetBundleTest, AScaleFolderFallsBackToTheNextLowerOne)
{
    // Captures the colour by value, because the returned painter is kept by the bundle and runs
    // after this call has ended.
    const auto painter = [](juce::Colour colour) {
        return [colour](juce::Graphics& g, juce::Rectangle<float>) { g.fillAll(colour); };
    };
    // The two registrations differ in colour, so a pixel tells which one was used. Nothing is
    // registered for 3.0x, which must therefore give the blue of 2.0x and not skip down to red.
    bundle.registerPainted("assets/images/art/a.png", {4, 4}, painter(juce::Colours::red));
    bundle.registerPainted("assets/images/art/2.0x/a.png", {4, 4}, painter(juce::Colours::blue));

    const struct {
        const char* key;
        juce::Colour colour;
    } cases[] = {
        {"assets/images/art/a.png", juce::Colours::red},
        {"assets/images/art/2.0x/a.png", juce::Colours::blue},
        {"assets/images/art/3.0x/a.png", juce::Colours::blue},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundle.getImage(c.key, 1.0f).getPixelAt(1, 1), c.colour) << c.key;
}

TEST_F(AssetBundleTest, PaintedPicturesAreDrawnOncePerScale)
{
    int calls = 0;
    juce::Rectangle<float> lastArea;
    bundle.registerPainted("assets/images/art/counted.png", {7, 5}, [&](juce::Graphics& g, juce::Rectangle<float> area) {
        ++calls;
        lastArea = area;
        g.fillAll(juce::Colours::green);
    });
    EXPECT_EQ(bundle.getImage("assets/images/art/counted.png", 2.0f).getWidth(), 14);
    // The area stays 7 by 5 although the image is 14 pixels wide: scaling is applied to the
    // graphics context, so painters need not know the scale.
    EXPECT_EQ(lastArea, juce::Rectangle<float>(7, 5));  // the painter draws in points
    (void)bundle.getImage("assets/images/art/3.0x/counted.png", 2.0f);
    // The 3.0x key falls back to the same picture, and at the same scale it shares the raster, so
    // the painter has not run again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bundle.getImage("assets/images/art/counted.png", 3.0f).getWidth(), 21);
    EXPECT_EQ(calls, 2);

    // Registering the key again replaces the picture and its cached rasters.
    bundle.registerPainted("assets/images/art/counted.png", {7, 5},
                           [](juce::Graphics& g, juce::Rectangle<float>) { g.fillAll(juce::Colours::yellow); });
    // A green raster at scale 2 was cached above, so yellow here proves that it was dropped.
    EXPECT_EQ(bundle.getImage("assets/images/art/counted.png", 2.0f).getPixelAt(0, 0), juce::Colours::yellow);
}

TEST_F(AssetBundleTest, AnimationsGiveTheirFrames)
{
    bundle.registerAnimation("assets/images/anim/spin.webp", {6, 6}, 3, [](juce::Graphics& g, juce::Rectangle<float>, int frame) {
        // Gives red values of 0, 100 and 200, so each frame can be recognised and still fits in
        // eight bits.
        g.fillAll(juce::Colour(static_cast<juce::uint8>(frame * 100), 0, 0));
    });
    EXPECT_EQ(bundle.frameCount("assets/images/anim/2.0x/spin.webp"), 3);
    // A still picture has no frames, even though its key is known.
    EXPECT_EQ(bundle.frameCount("assets/images/icons/half-red.png"), 0);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(bundle.getFrame("assets/images/anim/spin.webp", frame, 2.0f).getPixelAt(5, 5).getRed(), frame * 100);
    EXPECT_EQ(bundle.getFrame("assets/images/anim/spin.webp", 0, 2.0f).getWidth(), 12);
    // A frame out of range is the placeholder.
    EXPECT_EQ(bundle.getFrame("assets/images/anim/spin.webp", 3, 1.0f).getWidth(), 24);
}

TEST_F(AssetBundleTest, UnknownAndRefusedKeysDrawThePlaceholderAndAreLoggedOnce)
{
    // Put in place before the first lookup, since a key's message comes only once and would
    // otherwise be missed.
    testing_support::CapturingLogger log;
    for (int i = 0; i < 3; ++i) {
        const auto image = bundle.getImage("assets/images/icons/missing.png", 2.0f);
        // The placeholder follows the scale as well: 24 points at 2.0 make 48 pixels.
        EXPECT_EQ(image.getWidth(), 48);
        EXPECT_GT(image.getPixelAt(24, 24).getAlpha(), 0);
    }
    (void)bundle.getImage("../../etc/passwd", 1.0f);
    // One line for the missing key despite its three requests, and one for the refused key.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.anyLineContains("not found"));
    EXPECT_TRUE(log.anyLineContains("refused"));
}

TEST(SharedAssetBundle, HoldsTheEmbeddedSvgsAndTheBuiltInArt)
{
    // This bundle is shared by the whole process, so it is only read here; a picture registered on
    // it would stay for other tests.
    auto& bundle = AssetBundle::shared();
    for (const auto* key : {"assets/images/general/disclosure-icon.png", "assets/images/general/3.0x/disclosure-icon.png",
                            "assets/images/courses/drum-head-mask.png", "assets/images/courses/2.0x/drum-head-mask.png"})
        EXPECT_TRUE(bundle.contains(key)) << key;
    EXPECT_EQ(bundle.logicalBounds("assets/images/general/disclosure-icon.png"), juce::Rectangle<float>(7, 12));
}

}  // namespace
}  // namespace kelvanto
