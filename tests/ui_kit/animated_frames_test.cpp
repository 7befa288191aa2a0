// Image loading at the screen's scale, the animated reward frames (loaded once, in order, even
// when loads overlap) and the painter that picks the frame for an animation value.
#include "runtime/AnimationController.h"
#include "runtime/ManualScheduler.h"
#include "utils/images/animated_image_model.h"
#include "utils/images/asset_bundle.h"
#include "utils/images/image_loader.h"
#include "utils/painters/animation_image_painter.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;

constexpr float frameSide = 5.0f;

// Every animation the model loads, registered without a scale folder; frame f of the animation
// number n is filled with the colour (n, f, 0), so that order can be read back from the pixels.
void registerRewardAnimations(AssetBundle& bundle)
{
    juce::StringArray keys;
    for (int k = 1; k <= 4; ++k)
        keys.add("assets/images/highway/tension-rod-" + juce::String(k) + ".webp");
    for (int k = 1; k <= 8; ++k)
        keys.add("assets/images/courses/tension-rod-" + juce::String(k) + ".webp");
    for (const auto* name : {"bronze", "silver", "gold"})
        keys.add("assets/images/courses/drum-key-" + juce::String(name) + ".webp");
    for (int n = 0; n < keys.size(); ++n)
        bundle.registerAnimation(keys[n], {frameSide, frameSide}, 3, [n](juce::Graphics& g, juce::Rectangle<float>, int frame) {
            g.fillAll(juce::Colour(static_cast<juce::uint8>(n), static_cast<juce::uint8>(frame), 0));
        });
}

class AnimatedFramesTest : public ::testing::Test {
protected:
    // Runs the scheduler until `task` is done (each frame of a load waits one turn).
    template <typename T> void finish(const runtime::Task<T>& task)
    {
        for (int turn = 0; turn < 10'000 && !task.isDone(); ++turn)
            clock.advance(0ms);
        ASSERT_TRUE(task.isDone());
    }

    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped{clock};
    AssetBundle bundle{std::span<const embedded::EmbeddedFile>{}};
};

TEST_F(AnimatedFramesTest, OverlappingLoadsGiveEveryEntryOnceInOrder)
{
    registerRewardAnimations(bundle);
    AnimatedImageModel model(bundle);
    // Each run waits inside its first load when the next one starts: all three overlap.
    auto first = model.loadAnimatedModels("3.0x/");
    auto second = model.loadAnimatedModels("3.0x/");
    auto third = model.loadAnimatedModels("");
    ASSERT_FALSE(first.isDone());
    finish(first);
    finish(second);
    finish(third);
    EXPECT_FALSE(first.hasFailed());
    EXPECT_FALSE(second.hasFailed());

    const std::vector<const std::vector<AnimatedImageModel::FrameList>*> lists{&model.highwayTensionRods(),
                                                                               &model.courseTensionRods(), &model.drumKeys()};
    ASSERT_EQ(lists[0]->size(), 4u);
    ASSERT_EQ(lists[1]->size(), 8u);
    ASSERT_EQ(lists[2]->size(), 3u);
    int animation = 0;
    for (const auto* list : lists)
        for (const auto& frames : *list) {
            ASSERT_EQ(frames.size(), 3u);
            for (int f = 0; f < 3; ++f) {
                const auto pixel = frames[static_cast<size_t>(f)].getPixelAt(1, 1);
                EXPECT_EQ(pixel.getRed(), animation);
                EXPECT_EQ(pixel.getGreen(), f);
            }
            // On the desktop the "2.0x/" frames are loaded, whatever folder was asked for.
            EXPECT_EQ(frames[0].getWidth(), static_cast<int>(2 * frameSide));
            ++animation;
        }

    // A later load finds nothing missing.
    auto again = model.loadAnimatedModels("2.0x/");
    finish(again);
    EXPECT_EQ(model.highwayTensionRods().size(), 4u);
}

TEST_F(AnimatedFramesTest, AMissingAnimationFailsTheLoadAndAppendsNothingForIt)
{
    AnimatedImageModel model(bundle);
    auto load = model.loadAnimatedModels("2.0x/");
    finish(load);
    ASSERT_TRUE(load.hasFailed());
    try {
        std::rethrow_exception(load.failure());
    } catch (const runtime::Error& error) {
        EXPECT_EQ(error.kind(), runtime::ErrorKind::file);
        EXPECT_NE(std::string(error.what()).find("tension-rod-1.webp"), std::string::npos);
    }
    EXPECT_TRUE(model.highwayTensionRods().empty());

    // Once the art is there, the next load fills the lists.
    registerRewardAnimations(bundle);
    auto retry = model.loadAnimatedModels("2.0x/");
    finish(retry);
    EXPECT_FALSE(retry.hasFailed());
    EXPECT_EQ(model.drumKeys().size(), 3u);
}

TEST_F(AnimatedFramesTest, AFrameIsPaintedOnceWhenFirstDrawnOrRead)
{
    const juce::String key = "assets/images/courses/2.0x/drum-key-gold.webp";
    std::vector<int> paints(4, 0);
    bundle.registerAnimation(key, {frameSide, frameSide}, 4, [&paints](juce::Graphics& g, juce::Rectangle<float>, int frame) {
        ++paints[static_cast<size_t>(frame)];
        g.fillAll(juce::Colour(static_cast<juce::uint8>(40 * frame), 200, 0));
    });
    AnimatedImageModel model(bundle);
    auto load = model.loadCodec(key);
    finish(load);
    ASSERT_FALSE(load.hasFailed());
    const auto frames = load.result();

    // Loaded, sized at the folder's scale, but nothing painted yet.
    ASSERT_EQ(frames.size(), 4u);
    for (const auto& frame : frames)
        EXPECT_EQ(frame.getBounds(), juce::Rectangle<int>(0, 0, 10, 10));
    EXPECT_EQ(paints, (std::vector<int>{0, 0, 0, 0}));

    // Drawing a frame paints it, once; the bundle hands out the same painted frame.
    juce::Image canvas(juce::Image::ARGB, 10, 10, true);
    for (int time = 0; time < 2; ++time) {
        juce::Graphics g(canvas);
        g.drawImageAt(frames[2], 0, 0);
    }
    EXPECT_EQ(canvas.getPixelAt(5, 5), juce::Colour(80, 200, 0));
    EXPECT_EQ(bundle.getFrame(key, 2, 2.0f).getPixelAt(9, 9), juce::Colour(80, 200, 0));
    // Reading a frame's pixels paints it too.
    EXPECT_EQ(frames[1].getPixelAt(0, 0), juce::Colour(40, 200, 0));
    EXPECT_EQ(frames[1].createCopy().getPixelAt(3, 3), juce::Colour(40, 200, 0));
    EXPECT_EQ(paints, (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(AnimatedFramesTest, ImagesLoadFromTheScaleFolderOfTheDevicePixelRatio)
{
    bundle.registerPainted("assets/images/courses/drum-head-mask.png", {10, 8},
                           [](juce::Graphics& g, juce::Rectangle<float>) { g.fillAll(juce::Colours::white); });
    const struct {
        double ratio;
        int width;
    } cases[] = {{1.0, 10}, {2.0, 20}, {3.0, 30}};
    for (const auto& c : cases) {
        auto load = ImageLoader::loadImage(c.ratio, "courses", "drum-head-mask.png", bundle);
        finish(load);
        ASSERT_FALSE(load.hasFailed());
        EXPECT_EQ(load.result().getWidth(), c.width) << c.ratio;
    }

    auto missing = ImageLoader::loadImage(2.0, "courses", "nothing.png", bundle);
    finish(missing);
    EXPECT_TRUE(missing.hasFailed());

    auto mask = ImageLoader::loadDrumHeadImage(2.0, bundle);
    finish(mask);
    EXPECT_EQ(ImageLoader::drumHeadMask().getWidth(), 20);
}

TEST(AnimationImagePainter, FrameIndexTable)
{
    const struct {
        int nominal, loaded;
        double value;
        std::optional<int> index;
    } cases[] = {
        {35, 35, 0.0, 0},
        {35, 35, 12.7, 12},
        {35, 35, 34.999, 34},  // just below N: the last frame
        {35, 35, 35.0, std::nullopt},
        {29, 10, 0.0, 0},  // fewer frames than nominal: spread over the value range
        {29, 10, 20.0, 6},
        {29, 10, 28.0, 9},
        {29, 10, 29.0, std::nullopt},
        {38, 38, 37.5, 37},
        {35, 0, 10.0, std::nullopt},  // an empty list draws nothing
        {35, 35, -1.0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnimationImagePainter::frameIndex(c.nominal, c.loaded, c.value), c.index)
            << c.nominal << " " << c.loaded << " " << c.value;
}

TEST(AnimationImagePainter, DrawsTheFrameAndShiftsTheHighwayRods)
{
    runtime::ManualScheduler clock;
    runtime::AnimationController animation(clock, 1000ms, 0.0, 0.0, 40.0);
    const auto frames = [](int count) {
        std::vector<juce::Image> list;
        for (int i = 0; i < count; ++i) {
            juce::Image frame(juce::Image::ARGB, 10, 10, true);
            frame.clear(frame.getBounds(), juce::Colour(static_cast<juce::uint8>(10 * i), 0, 0));
            list.push_back(frame);
        }
        return list;
    };
    const auto draw = [&](const std::vector<juce::Image>& list, int nominal, double value) {
        animation.setValue(value);
        juce::Image canvas(juce::Image::ARGB, 10, 10, true);
        juce::Graphics g(canvas);
        AnimationImagePainter(animation, list, 10.0, 10.0, nominal).paint(g);
        return canvas;
    };

    const auto rods = frames(35);
    auto canvas = draw(rods, 35, 3.2);
    EXPECT_EQ(canvas.getPixelAt(5, 5).getRed(), 30);
    EXPECT_EQ(canvas.getPixelAt(9, 9).getAlpha(), 255);
    EXPECT_EQ(draw(rods, 35, 35.0).getPixelAt(5, 5).getAlpha(), 0);

    // The highway's 38-frame rods are drawn from (-1, -1): the last row and column stay empty.
    const auto highway = frames(38);
    canvas = draw(highway, 38, 2.0);
    EXPECT_EQ(canvas.getPixelAt(5, 5).getRed(), 20);
    EXPECT_EQ(canvas.getPixelAt(9, 9).getAlpha(), 0);

    EXPECT_EQ(draw({}, 35, 3.0).getPixelAt(5, 5).getAlpha(), 0);
}

}  // namespace
}  // namespace kelvanto
