// Every asset key the app names resolves to a picture of its own, in every scale folder.
#include "utils/images/asset_bundle.h"
#include "utils/images/asset_key.h"
#include "utils/images/embedded_files.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace kelvanto {
namespace {

// The keys the screens build, as the app's pictures list them (the phone-only recording pictures,
// the recording's saved check mark and the phone's edit and cancel buttons are not built on the
// desktop).
const char* const keysOfTheScreens[] = {
    // tab bar
    "assets/images/tabs/free-play-tab.png",
    "assets/images/tabs/free-play-tab-active.png",
    "assets/images/tabs/courses-tab.png",
    "assets/images/tabs/courses-tab-active.png",
    "assets/images/tabs/activity-tab.png",
    "assets/images/tabs/activity-tab-active.png",
    "assets/images/tabs/more-tab.png",
    "assets/images/tabs/more-tab-active.png",
    // general icons
    "assets/images/general/disclosure-icon.png",
    "assets/images/general/icon-warning.png",
    "assets/images/general/icon-alert.png",
    "assets/images/general/connection-issue.png",
    "assets/images/general/close-button-red.png",
    "assets/images/info/open-website.png",
    "assets/images/info/tutorial-info.png",
    "assets/images/config/overflow-icon-horizontal.png",
    "assets/images/learn/metronome-volume-button.png",
    "assets/images/learn/metronome-volume-button-muted.png",
    "assets/images/account/delete-icon.png",
    "assets/images/courses/drum-head-mask.png",
    // connection art
    "assets/images/connection/sensor-search-frame-1.png",
    "assets/images/connection/sensor-search-frame-2.png",
    "assets/images/connection/sensor-search-frame-3.png",
    "assets/images/connection/sensor-search-image.png",
    "assets/images/connection/note-component.png",
    "assets/images/connection/note-component-hit.png",
    "assets/images/connection/device-battery.png",
    "assets/images/connection/sensor-placement-stick.png",
    "assets/images/connection/sensor-placement-foot.png",
    "assets/images/connection/connected-kelvanto.png",
    "assets/images/connection/disconnect-kelvanto.png",
    "assets/images/connection/settings-icon.png",
    "assets/images/connection/connection-button.png",
    "assets/images/connection/assigned-checkmark.png",
    "assets/images/connection/assigned-error.png",
    "assets/images/connection/hihat-foot-pedal.png",
    // the built-in kit's parts, the closed hi-hat of the assignment, and the presets
    "assets/SampleLibraries/Standard/Kick/image.png",
    "assets/SampleLibraries/Standard/Snare/image.png",
    "assets/SampleLibraries/Standard/Low_Floor_Tom/image.png",
    "assets/SampleLibraries/Standard/Hi_Tom/image.png",
    "assets/SampleLibraries/Standard/Low_Tom/image.png",
    "assets/SampleLibraries/Standard/HiHat/image.png",
    "assets/SampleLibraries/Standard/HiHat_Closed/image.png",
    "assets/SampleLibraries/Standard/Crash_1/image.png",
    "assets/SampleLibraries/Standard/Ride/image.png",
    "assets/SampleLibraries/Standard/Snare_Stand/image.png",
    "assets/SampleLibraries/Standard/Ride_Stand/image.png",
    "assets/SampleLibraries/Standard/HiHat_Stand/image.png",
    "assets/SampleLibraries/Standard/Crash_1_Stand/image.png",
    "assets/SampleLibraries/Standard/Standard.png",
    "assets/SampleLibraries/Jazz/Jazz.png",
    // course, activity and account pictures
    "assets/images/courses/drum-head-big.png",
    "assets/images/courses/drum-head-big-shadow.png",
    "assets/images/courses/course-lock.png",
    "assets/images/courses/music-note.png",
    "assets/images/courses/tension-rod.png",
    "assets/images/courses/drum-head.png",
    "assets/images/courses/drum-key.png",
    "assets/images/courses/info-button.png",
    "assets/images/courses/statistics.png",
    "assets/images/courses/level-lock.png",
    "assets/images/highway/chevron.png",
    "assets/images/activity/left-arrow.png",
    "assets/images/activity/right-arrow.png",
    "assets/images/activity/left-arrow-disabled.png",
    "assets/images/activity/right-arrow-disabled.png",
    "assets/images/activity/day-streak.png",
    "assets/images/activity/day-missed.png",
    "assets/images/activity/day-empty.png",
    "assets/images/account/validation-error.png",
    "assets/images/account/validation-success.png",
    "assets/images/general/close-button-green.png",
    "assets/images/account/password-eye.png",
    "assets/images/account/password-eye-visible.png",
    "assets/images/account/checkbox-selected.png",
    "assets/images/account/checkbox-deselected.png",
    "assets/images/account/checkmark-done.png",
    "assets/images/account/profile-picture-placeholder.png",
    "assets/images/account/sign-out-carousel0.png",
    "assets/images/account/sign-out-carousel1.png",
    "assets/images/account/sign-out-carousel2.png",
    "assets/images/activity/no-data.png",
    "assets/images/activity/selected-section.png",
    // play-along: transport and volume buttons, count-in, slider thumb, lane icons and the pedal foot
    "assets/images/learn/metronome-button.png",
    "assets/images/learn/selected-metronome-button.png",
    "assets/images/learn/volume-button.png",
    "assets/images/learn/play-button.png",
    "assets/images/learn/loop-button.png",
    "assets/images/learn/selected-loop-button.png",
    "assets/images/learn/info-button.png",
    "assets/images/learn/close-button.png",
    "assets/images/learn/reset-button.png",
    "assets/images/learn/pause-button.png",
    "assets/images/learn/bpm-button.png",
    "assets/images/learn/vocal-volume-button.png",
    "assets/images/learn/vocal-volume-button-muted.png",
    "assets/images/learn/instrumental-volume-button.png",
    "assets/images/learn/instrumental-volume-button-muted.png",
    "assets/images/learn/slider-thumb.png",
    "assets/images/learn/countdown_one.png",
    "assets/images/learn/countdown_two.png",
    "assets/images/learn/countdown_three.png",
    "assets/images/learn/countdown_four.png",
    "assets/images/highway/crash.png",
    "assets/images/highway/hi-hat.png",
    "assets/images/highway/snare.png",
    "assets/images/highway/kick.png",
    "assets/images/highway/hi-tom.png",
    "assets/images/highway/low-tom.png",
    "assets/images/highway/low-floor-tom.png",
    "assets/images/highway/ride.png",
    "assets/images/highway/foot.png",
    // reward animations and their still pictures
    "assets/images/highway/tension-rod-1.webp",
    "assets/images/highway/tension-rod-4.webp",
    "assets/images/highway/tension-rod-static-1.png",
    "assets/images/highway/tension-rod-static-4.png",
    "assets/images/courses/tension-rod-1.webp",
    "assets/images/courses/tension-rod-8.webp",
    "assets/images/courses/tension-rod-static-1.png",
    "assets/images/courses/tension-rod-static-8.png",
    "assets/images/courses/drum-key-bronze.webp",
    "assets/images/courses/drum-key-silver.webp",
    "assets/images/courses/drum-key-gold.webp",
    "assets/images/courses/drum-key-bronze-static.png",
    "assets/images/courses/drum-key-silver-static.png",
    "assets/images/courses/drum-key-gold-static.png",
};

// Every complete asset key written as a literal in the app's sources.
std::set<std::string> keysWrittenInTheApp()
{
    // The class takes neither quotes nor spaces, so a match stays inside one literal. A key put
    // together at run time from several pieces is not found here. Dots and slashes are in the
    // class, so a scale folder is kept: `assets/a/3.0x/b.png` matches as a whole.
    const std::regex literal(R"(assets/[A-Za-z0-9_./-]+\.(png|webp))");
    // A key written in several sources is kept once, so it is checked once, and the sorted order
    // makes failures come out in the same order on each run.
    std::set<std::string> keys;
    const juce::File app(juce::String(KELVANTO_SOURCE_DIR) + "/app");
    // Searches all subfolders. A folder that does not exist gives an empty list rather than an
    // error, which is why the caller has to check that keys were found.
    for (const auto& file : app.findChildFiles(juce::File::findFiles, true, "*.cpp;*.h")) {
        // The text needs a name of its own: the regex iterators below point into it, so it has to
        // outlive the loop over its matches.
        const auto text = file.loadFileAsString().toStdString();
        for (auto match = std::sregex_iterator(text.begin(), text.end(), literal); match != std::sregex_iterator(); ++match)
            keys.insert(match->str());
    }
    return keys;
}

// Asks for the key in three forms, one for each scale folder, and compares the width of each
// picture with the bundle's own logical size. Both key tests go through here, so a rule added here
// holds for the listed keys and for those found in the sources.
void expectResolvesInEveryScaleFolder(AssetBundle& bundle, const juce::String& key)
{
    // A key that does not parse leaves only this helper, as an ASSERT returns from the function it
    // stands in. The calling test goes on with its next key.
    const auto parsed = parseAssetKey(key);
    ASSERT_TRUE(parsed.has_value()) << key;
    for (const auto& variant : {parsed->withScaleFolder(1), parsed->withScaleFolder(2), parsed->withScaleFolder(3)}) {
        // EXPECT rather than ASSERT, so one run reports each scale folder that lacks the picture,
        // not just the first.
        EXPECT_TRUE(bundle.contains(variant)) << variant;
        const auto image = bundle.getImage(variant, 1.0f);
        const auto size = bundle.logicalBounds(variant);
        // At scale 1 a picture is as wide as its logical width, rounded up to whole pixels. The
        // 0.001 keeps float noise from adding a column: 24.0001 gives 24, while 24.5 still gives
        // 25.
        EXPECT_EQ(image.getWidth(), static_cast<int>(std::ceil(size.getWidth() - 0.001f))) << variant;
    }
}

// Works from the hand-kept list above, so it also covers keys that the search through the sources
// cannot see because they are joined from parts. A new key of that kind has to be added to the
// list.
TEST(AssetKeys, EveryKeyTheScreensNameResolvesWithoutThePlaceholder)
{
    auto& bundle = AssetBundle::shared();
    for (const char* key : keysOfTheScreens)
        expectResolvesInEveryScaleFolder(bundle, key);
}

// Reads the sources while the test runs, from the path compiled in as KELVANTO_SOURCE_DIR, so the
// source tree must still be there. A key newly written out in full in the app is picked up without
// a change here.
TEST(AssetKeys, EveryKeyWrittenInTheAppSourcesResolves)
{
    const auto keys = keysWrittenInTheApp();
    // Without this, a wrong path would leave the loop below with nothing to do and the test would
    // pass.
    ASSERT_FALSE(keys.empty()) << "no asset key found under " << KELVANTO_SOURCE_DIR << "/app";
    auto& bundle = AssetBundle::shared();
    for (const auto& key : keys)
        expectResolvesInEveryScaleFolder(bundle, juce::String(key));
}

// The SVG as its own numbers place it: its viewBox fitted, centred, onto width x height points.
juce::Image referenceRendering(const embedded::EmbeddedFile& file, float scale)
{
    // The byte count is passed along, so the embedded data needs no terminating zero.
    auto svg = juce::parseXML(juce::String::fromUTF8(reinterpret_cast<const char*>(file.data), static_cast<int>(file.size)));
    const float width = static_cast<float>(svg->getDoubleAttribute("width"));
    const float height = static_cast<float>(svg->getDoubleAttribute("height"));
    // Splits at spaces only: `0 0 48 24` gives the four numbers read below, whereas a viewBox
    // written with commas would stay one token and leave the size at zero.
    const auto box = juce::StringArray::fromTokens(svg->getStringAttribute("viewBox"), " ", "");
    const juce::Rectangle<float> viewBox(box[0].getFloatValue(), box[1].getFloatValue(), box[2].getFloatValue(),
                                         box[3].getFloatValue());
    const auto drawable = juce::Drawable::createFromSVG(*svg);
    // Rounds up with the same 0.001 allowance as the width check above: 24.5 points at 3x are
    // 73.5, so 74 pixels. The image starts cleared, so whatever the drawing does not touch keeps
    // alpha 0, which the comparison relies on.
    juce::Image image(juce::Image::ARGB, static_cast<int>(std::ceil(width * scale - 0.001f)),
                      static_cast<int>(std::ceil(height * scale - 0.001f)), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    // Set before drawing, so that the fit below can be worked out in points and be the same at
    // each scale.
    g.addTransform(juce::AffineTransform::scale(scale));
    // Keeps the proportions: a 48 x 24 viewBox on 24 x 24 points is scaled by 0.5 to 24 x 12 and
    // moved down by 6.
    drawable->draw(g, 1.0f,
                   juce::RectanglePlacement(juce::RectanglePlacement::centred).getTransformToFit(viewBox, {width, height}));
    return image;
}

// Each SVG source is drawn at its own size, its viewBox mapped onto it, at 1x and 3x: a picture left in
// a corner or cut off fails here.
TEST(AssetKeys, EverySvgSourceIsDrawnAtItsSizeFromItsViewBox)
{
    auto& bundle = AssetBundle::shared();
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GT(embedded::imageSourceFiles().size(), 30u);
    for (const auto& file : embedded::imageSourceFiles()) {
        // Only the last extension is replaced: `general/x.svg` becomes
        // `assets/images/general/x.png`. The app's keys name a PNG even where the picture is drawn
        // from an SVG.
        const auto key = "assets/images/" + juce::String(file.path).upToLastOccurrenceOf(".", false, false) + ".png";
        ASSERT_TRUE(bundle.contains(key)) << key;
        for (float scale : {1.0f, 3.0f}) {
            const auto image = bundle.getImage(key, scale);
            // Rendered afresh for each scale, not enlarged from 1x, so its edges are as sharp as
            // those of the picture it is compared with.
            const auto expected = referenceRendering(file, scale);
            // Must hold before the pixels are compared, since the loops use one x and y for both
            // images.
            ASSERT_EQ(image.getBounds(), expected.getBounds()) << key << " at " << scale;
            int opaque = 0, different = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x) {
                    // Only coverage is compared, so this test is about place and shape; a change
                    // of colour alone does not fail it.
                    const int alpha = image.getPixelAt(x, y).getAlpha();
                    opaque += alpha > 0 ? 1 : 0;
                    // Edge pixels may be smoothed a little differently, so only a gap above 64 of
                    // 255 counts: 200 against 130 does, 200 against 140 does not.
                    different += std::abs(alpha - expected.getPixelAt(x, y).getAlpha()) > 64 ? 1 : 0;
                }
            // Two blank images would agree at each pixel, so the picture must also show something.
            EXPECT_GT(opaque, 0) << key << " is blank at " << scale;
            // Allows one pixel in a hundred, rounded down: 5 of the 576 in a 24 x 24 picture, and
            // 51 of its 5184 at 3x. A picture of fewer than 100 pixels may have none.
            EXPECT_LE(different, image.getWidth() * image.getHeight() / 100) << key << " at " << scale;
        }
    }
}

}  // namespace
}  // namespace kelvanto
