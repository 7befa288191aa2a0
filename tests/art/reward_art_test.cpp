// The reward animations: their frame counts and sizes, the still picture as the last frame.
#include "utils/images/asset_bundle.h"
#include "utils/painters/reward_art.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

struct AnimationCase {
    juce::String key, still;
    int frames;
    juce::Rectangle<float> size;
};

std::vector<AnimationCase> animations()
{
    std::vector<AnimationCase> cases;
    for (int rod = 1; rod <= 4; ++rod)
        cases.push_back({"assets/images/highway/2.0x/tension-rod-" + juce::String(rod) + ".webp",
                         "assets/images/highway/2.0x/tension-rod-static-" + juce::String(rod) + ".png",
                         38,
                         {66.0f, 104.0f}});
    const juce::Rectangle<float> rodBoxes[] = {{104, 140}, {120, 84}, {120, 84}, {161, 113},
                                               {97, 113},  {113, 84}, {120, 90}, {91, 127}};
    for (int rod = 1; rod <= 8; ++rod)
        cases.push_back({"assets/images/courses/2.0x/tension-rod-" + juce::String(rod) + ".webp",
                         "assets/images/courses/2.0x/tension-rod-static-" + juce::String(rod) + ".png", 35, rodBoxes[rod - 1]});
    for (const char* metal : {"bronze", "silver", "gold"})
        cases.push_back({juce::String("assets/images/courses/2.0x/drum-key-") + metal + ".webp",
                         juce::String("assets/images/courses/2.0x/drum-key-") + metal + "-static.png",
                         29,
                         {96.0f, 152.0f}});
    return cases;
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

TEST(RewardArt, EachAnimationHasItsFramesAndEndsOnItsStillPicture)
{
    auto& bundle = AssetBundle::shared();
    for (const auto& animation : animations()) {
        ASSERT_EQ(bundle.frameCount(animation.key), animation.frames) << animation.key;
        EXPECT_EQ(bundle.logicalBounds(animation.key), animation.size) << animation.key;
        const auto first = bundle.getFrame(animation.key, 0, 2.0f);
        const auto middle = bundle.getFrame(animation.key, animation.frames / 2, 2.0f);
        const auto last = bundle.getFrame(animation.key, animation.frames - 1, 2.0f);
        EXPECT_EQ(last.getWidth(), static_cast<int>(animation.size.getWidth() * 2.0f)) << animation.key;
        EXPECT_FALSE(samePixels(first, middle)) << animation.key;
        EXPECT_FALSE(samePixels(middle, last)) << animation.key;
        EXPECT_TRUE(samePixels(last, bundle.getImage(animation.still, 2.0f))) << animation.still;
        // Past either end there is no frame, only the placeholder.
        for (int outside : {-1, animation.frames})
            EXPECT_EQ(bundle.getFrame(animation.key, outside, 1.0f).getWidth(), static_cast<int>(AssetBundle::placeholderSize))
                << animation.key;
    }
}

// The course rods point away from the drum head's centre: rod 1 (upper right of the head) has its head
// at the top right of its box, rod 5 (lower left) at the bottom left.
TEST(RewardArt, CourseRodsPointAwayFromTheDrumHead)
{
    const auto headCorner = [](int number) {
        const auto size = reward_art::courseTensionRodSize(number);
        juce::Image image(juce::Image::ARGB, static_cast<int>(size.getWidth()), static_cast<int>(size.getHeight()), true);
        {
            juce::Graphics g(image);
            reward_art::paintCourseTensionRod(g, size, number, reward_art::courseRodFrameCount - 1);
        }
        // The rod's head is its reddest, widest part: the centre of its strongly red pixels lies
        // towards the head, away from the thin shaft.
        juce::Point<float> sum;
        float weight = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto pixel = image.getPixelAt(x, y); pixel.getAlpha() > 200) {
                    sum += juce::Point<float>(static_cast<float>(x), static_cast<float>(y));
                    weight += 1.0f;
                }
        return sum / weight - size.getCentre();
    };
    const auto rod1 = headCorner(1), rod5 = headCorner(5);
    EXPECT_GT(rod1.x, 0.0f);
    EXPECT_LT(rod1.y, 0.0f);
    EXPECT_LT(rod5.x, 0.0f);
    EXPECT_GT(rod5.y, 0.0f);
}

}  // namespace
}  // namespace kelvanto
