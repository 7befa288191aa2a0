// Kit part and preset pictures: each part lies on the zone the assignment highlights and where a
// press hits it, 1x and 3x share one outline, kits from the web service are drawn by kind.
#include "support/kit_hit_areas.h"
#include "utils/images/asset_bundle.h"
#include "utils/painters/kit_part_painter.h"
#include "utils/painters/kit_preset_painter.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using kit_art::KitPartKind;

const juce::StringArray standardFolders{
    "Kick",        "Snare",      "Low_Floor_Tom", "Hi_Tom",        "Low_Tom",      "HiHat", "HiHat_Closed", "Crash_1",  "Ride",
    "Snare_Stand", "Ride_Stand", "HiHat_Stand",   "Crash_1_Stand", "Hi_Floor_Tom", "China", "Crash_2",      "TomHolder"};
const juce::StringArray jazzFolders{"Kick",         "Snare",      "Hi_Tom",        "Hi_Floor_Tom",    "HiHat",
                                    "HiHat_Closed", "Ride",       "Crash_Ride",    "Crash_2",         "Snare_Stand",
                                    "HiHat_Stand",  "Ride_Stand", "Crash_2_Stand", "Crash_Ride_Stand"};

juce::String partKey(const juce::String& library, const juce::String& folder, bool large = false)
{
    return "assets/SampleLibraries/" + library + "/" + folder + (large ? "/3.0x/image.png" : "/image.png");
}

bool opaqueAt(const juce::Image& image, juce::Point<float> point)
{
    const auto pixel = point.toInt();  // the kit picture's hit test truncates to whole pixels
    return image.getBounds().contains(pixel) && image.getPixelAt(pixel.x, pixel.y).getAlpha() > 0;
}

// The distance from `from` along `step` to the first pixel that is not fully transparent.
float firstOpaque(const juce::Image& image, juce::Point<float> from, juce::Point<float> step)
{
    for (float distance = 0.0f; distance < 400.0f; distance += 0.25f)
        if (const auto point = from + step * distance; opaqueAt(image, point))
            return distance;
    return -1.0f;
}

TEST(KitArt, FoldersOfAnyKitNameTheirKind)
{
    const std::pair<const char*, KitPartKind> cases[] = {
        {"Kick", KitPartKind::kick},
        {"Kick 2", KitPartKind::kick},
        {"Snare", KitPartKind::snare},
        {"Rimshot", KitPartKind::snare},
        {"Hi_Tom", KitPartKind::hiTom},
        {"Low_Tom", KitPartKind::lowTom},
        {"Tom_12", KitPartKind::hiTom},
        {"Low_Floor_Tom", KitPartKind::lowFloorTom},
        {"Hi_Floor_Tom", KitPartKind::hiFloorTom},
        {"Floor_Tom_16", KitPartKind::lowFloorTom},
        {"HiHat", KitPartKind::hiHat},
        {"HiHat_Open", KitPartKind::hiHat},
        {"HiHat_Closed", KitPartKind::hiHatClosed},
        {"Crash_1", KitPartKind::crash},
        {"Splash", KitPartKind::crash},
        {"China", KitPartKind::china},
        {"Ride", KitPartKind::ride},
        {"Crash_Ride", KitPartKind::crashRide},
        {"Snare_Stand", KitPartKind::snareStand},
        {"HiHat_Stand", KitPartKind::hiHatStand},
        {"Ride_Stand", KitPartKind::rideStand},
        {"Crash_Ride_Stand", KitPartKind::cymbalStand},
        {"Crash_1_Stand", KitPartKind::cymbalStand},
        {"TomHolder", KitPartKind::tomHolder},
        {"Cowbell", KitPartKind::other},
    };
    for (const auto& [folder, kind] : cases)
        EXPECT_EQ(kit_art::kitPartKindForFolder(folder), kind) << folder;
}

// The assignment highlight is the ellipse inscribed in the part's hit area: it must lie on the part.
// The kick's highlight is clipped along fixed points, which must lie on its front head.
TEST(KitArt, EveryPartCoversItsHitAreaAtOneTimes)
{
    auto& bundle = AssetBundle::shared();
    for (const auto& [library, folders] : {std::pair{"Standard", standardFolders}, std::pair{"Jazz", jazzFolders}}) {
        for (const auto& folder : folders) {
            const auto kind = kit_art::kitPartKindForFolder(folder);
            const auto area = test_support::kitHitArea(kind);
            if (!area)
                continue;
            const auto image = bundle.getImage(partKey(library, folder), 1.0f);
            EXPECT_TRUE(opaqueAt(image, area->getCentre())) << library << " " << folder;
            int inside = 0, covered = 0;
            const auto ellipse = area->reduced(1.0f);
            for (float y = ellipse.getY(); y < ellipse.getBottom(); y += 1.0f)
                for (float x = ellipse.getX(); x < ellipse.getRight(); x += 1.0f) {
                    const auto offset = (juce::Point<float>(x, y) - ellipse.getCentre()) /
                        juce::Point<float>(ellipse.getWidth() / 2, ellipse.getHeight() / 2);
                    if (offset.x * offset.x + offset.y * offset.y > 1.0f)
                        continue;
                    ++inside;
                    covered += opaqueAt(image, {x, y}) ? 1 : 0;
                }
            EXPECT_GE(covered, inside * 98 / 100) << library << " " << folder;
            // Drum heads and cymbals are the hit area's ellipse itself: the picture starts at its
            // top and left edges (the kick's area is a zone inside its front head). A hoop may stand
            // out a little around the head; a cymbal whose zone touches the box keeps clear of the
            // box's outer pixels, so it may start within the first pixel and a half.
            if (kind != KitPartKind::kick) {
                const float x = area->getCentreX() + area->getWidth() * 0.12f;
                const float ellipseTop = area->getCentreY() - area->getHeight() / 2 * std::sqrt(1.0f - 0.24f * 0.24f);
                const float top = firstOpaque(image, {x, 0.0f}, {0.0f, 1.0f});
                const float left = firstOpaque(image, {0.0f, area->getCentreY()}, {1.0f, 0.0f});
                EXPECT_TRUE(top >= ellipseTop - 2.0f && top <= ellipseTop + 1.5f) << library << " " << folder << " top " << top;
                EXPECT_TRUE(left >= area->getX() - 2.0f && left <= area->getX() + 1.5f)
                    << library << " " << folder << " left " << left;
            }
            if (kind == KitPartKind::kick) {
                for (const auto& point : test_support::kickClipPointsInKickPicture())
                    EXPECT_TRUE(opaqueAt(image, point)) << library << " kick at " << point.toString();
            }
        }
    }
}

// Nothing of a part is cut where its box ends: at 1x and 3x, in every finish, its box's outer rows
// and columns of pixels stay clear (legs, spurs, feet and cymbal edges end inside).
TEST(KitArt, EveryPartLiesInsideItsBoxAtOneAndThreeTimes)
{
    const KitPartKind kinds[] = {KitPartKind::kick,       KitPartKind::snare,       KitPartKind::hiTom,
                                 KitPartKind::lowTom,     KitPartKind::lowFloorTom, KitPartKind::hiFloorTom,
                                 KitPartKind::hiHat,      KitPartKind::hiHatClosed, KitPartKind::crash,
                                 KitPartKind::china,      KitPartKind::ride,        KitPartKind::crashRide,
                                 KitPartKind::snareStand, KitPartKind::hiHatStand,  KitPartKind::cymbalStand,
                                 KitPartKind::rideStand,  KitPartKind::tomHolder,   KitPartKind::other};
    const std::pair<const char*, kit_art::KitFinish> finishes[] = {
        {"standard", kit_art::KitFinish::standard}, {"jazz", kit_art::KitFinish::jazz}, {"neutral", kit_art::KitFinish::neutral}};
    for (const auto kind : kinds)
        for (const auto& [finishName, finish] : finishes)
            for (const float scale : {1.0f, 3.0f}) {
                const auto size = kit_art::kitPartSize(kind) * scale;
                juce::Image image(juce::Image::ARGB, static_cast<int>(std::ceil(size.getWidth())),
                                  static_cast<int>(std::ceil(size.getHeight())), true);
                {
                    juce::Graphics g(image);
                    kit_art::paintKitPart(g, size, kind, finish);
                }
                int opaque = 0;
                std::vector<juce::Point<int>> onEdge;
                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x) {
                        if (image.getPixelAt(x, y).getAlpha() == 0)
                            continue;
                        ++opaque;
                        if (x == 0 || y == 0 || x == image.getWidth() - 1 || y == image.getHeight() - 1)
                            onEdge.push_back({x, y});
                    }
                EXPECT_GT(opaque, 0) << static_cast<int>(kind) << " " << finishName << " " << scale << "x";
                EXPECT_TRUE(onEdge.empty()) << "kind " << static_cast<int>(kind) << " " << finishName << " at " << scale
                                            << "x paints " << onEdge.size() << " pixels on its edge, first at "
                                            << (onEdge.empty() ? juce::String() : onEdge.front().toString());
            }
}

// Parts that share a box are drawn as the hardware they are, not as copies of one another: a china
// is not a crash, a closed hi-hat not an open one; and a kit's finish changes its drums.
TEST(KitArt, LookalikePartsAndFinishesAreDrawnApart)
{
    const auto picture = [](KitPartKind kind, kit_art::KitFinish finish) {
        const auto size = kit_art::kitPartSize(kind) * 3.0f;
        juce::Image image(juce::Image::ARGB, static_cast<int>(std::ceil(size.getWidth())),
                          static_cast<int>(std::ceil(size.getHeight())), true);
        juce::Graphics g(image);
        kit_art::paintKitPart(g, size, kind, finish);
        return image;
    };
    const auto differentShare = [](const juce::Image& a, const juce::Image& b) {
        int different = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x) {
                const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
                different += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                            std::abs(p.getBlue() - q.getBlue()) + std::abs(p.getAlpha() - q.getAlpha()) >
                        60
                    ? 1
                    : 0;
            }
        return static_cast<float>(different) / static_cast<float>(a.getWidth() * a.getHeight());
    };
    using kit_art::KitFinish;
    const struct {
        const char* name;
        KitPartKind a;
        KitFinish aFinish;
        KitPartKind b;
        KitFinish bFinish;
    } pairs[] = {
        {"china and crash", KitPartKind::china, KitFinish::standard, KitPartKind::crash, KitFinish::standard},
        {"closed and open hi-hat", KitPartKind::hiHatClosed, KitFinish::standard, KitPartKind::hiHat, KitFinish::standard},
        {"standard and jazz snare", KitPartKind::snare, KitFinish::standard, KitPartKind::snare, KitFinish::jazz},
        {"standard and jazz floor tom", KitPartKind::hiFloorTom, KitFinish::standard, KitPartKind::hiFloorTom, KitFinish::jazz},
        {"standard and jazz kick", KitPartKind::kick, KitFinish::standard, KitPartKind::kick, KitFinish::jazz},
    };
    for (const auto& pair : pairs)
        EXPECT_GT(differentShare(picture(pair.a, pair.aFinish), picture(pair.b, pair.bFinish)), 0.15f) << pair.name;
}

// The 1x picture is hit-tested, the 3x one drawn: they must have the same logical size and outline.
TEST(KitArt, OneAndThreeTimesShareSizeAndOutline)
{
    auto& bundle = AssetBundle::shared();
    for (const auto& [library, folders] : {std::pair{"Standard", standardFolders}, std::pair{"Jazz", jazzFolders}}) {
        for (const auto& folder : folders) {
            const auto size = bundle.logicalBounds(partKey(library, folder));
            ASSERT_EQ(size, bundle.logicalBounds(partKey(library, folder, true))) << folder;
            const auto small = bundle.getImage(partKey(library, folder), 1.0f);
            const auto large = bundle.getImage(partKey(library, folder, true), 3.0f);
            ASSERT_EQ(small.getWidth(), static_cast<int>(std::ceil(size.getWidth()))) << folder;
            ASSERT_EQ(large.getWidth(), static_cast<int>(std::ceil(size.getWidth() * 3.0f))) << folder;
            int opaque = 0, different = 0;
            for (int y = 0; y < small.getHeight(); ++y)
                for (int x = 0; x < small.getWidth(); ++x) {
                    int sum = 0, count = 0;
                    for (int dy = 0; dy < 3; ++dy)
                        for (int dx = 0; dx < 3; ++dx)
                            if (x * 3 + dx < large.getWidth() && y * 3 + dy < large.getHeight()) {
                                sum += large.getPixelAt(x * 3 + dx, y * 3 + dy).getAlpha();
                                ++count;
                            }
                    const int alpha = small.getPixelAt(x, y).getAlpha();
                    opaque += alpha > 0 ? 1 : 0;
                    different += std::abs(alpha - sum / std::max(1, count)) > 96 ? 1 : 0;
                }
            EXPECT_GT(opaque, 0) << library << " " << folder;
            EXPECT_LE(different, opaque * 3 / 100) << library << " " << folder;
        }
    }
}

// A stand's tube must meet the part it carries: the tube's top lies under that part's centre, and
// the tube shows unbroken between the part and the stand.
TEST(KitArt, StandsOfTheBuiltInKitMeetTheirParts)
{
    auto& bundle = AssetBundle::shared();
    const std::pair<const char*, const char*> pairs[] = {
        {"Crash_1_Stand", "Crash_1"}, {"HiHat_Stand", "HiHat"}, {"Snare_Stand", "Snare"}, {"Ride_Stand", "Ride"}};
    const auto placed = [](const char* folder) {
        for (const auto& part : kit_art::standardKitLayout())
            if (juce::String(part.folder) == folder)
                return kit_art::kitLayoutBounds(part);
        ADD_FAILURE() << folder << " is not in the layout";
        return juce::Rectangle<float>();
    };
    for (const auto& [stand, carried] : pairs) {
        const auto image = bundle.getImage(partKey("Standard", stand), 1.0f);
        float sum = 0.0f, weight = 0.0f;
        for (int x = 0; x < image.getWidth(); ++x) {
            const float alpha = image.getPixelAt(x, 1).getFloatAlpha();
            sum += alpha * (static_cast<float>(x) + 0.5f);
            weight += alpha;
        }
        ASSERT_GT(weight, 0.0f) << stand;
        EXPECT_NEAR(placed(stand).getX() + sum / weight, placed(carried).getCentreX(), 1.5f) << stand;

        // Drawn at 3x where the kit places them, the tube runs on from under the part's front edge
        // into the stand. Where the two boxes meet, each picture keeps its outer pixel clear, so
        // the tube may show a seam of two pixels there, never more.
        constexpr float scale = 3.0f;
        const auto standArea = placed(stand) * scale, carriedArea = placed(carried) * scale;
        const auto canvasArea = standArea.getUnion(carriedArea).getSmallestIntegerContainer();
        juce::Image canvas(juce::Image::ARGB, canvasArea.getWidth(), canvasArea.getHeight(), true);
        {
            juce::Graphics g(canvas);
            g.setOrigin(-canvasArea.getPosition());
            g.drawImageAt(bundle.getImage(partKey("Standard", stand, true), scale), juce::roundToInt(standArea.getX()),
                          juce::roundToInt(standArea.getY()));
            g.drawImageAt(bundle.getImage(partKey("Standard", carried, true), scale), juce::roundToInt(carriedArea.getX()),
                          juce::roundToInt(carriedArea.getY()));
        }
        const int column = juce::roundToInt(carriedArea.getCentreX()) - canvasArea.getX();
        const int from = juce::roundToInt(carriedArea.getCentreY()) - canvasArea.getY();
        const int to = juce::roundToInt(standArea.getY() + 10.0f * scale) - canvasArea.getY();
        int gap = 0, longestGap = 0;
        for (int y = from; y < to; ++y) {
            gap = canvas.getPixelAt(column, y).getAlpha() > 128 ? 0 : gap + 1;
            longestGap = std::max(longestGap, gap);
        }
        EXPECT_LE(longestGap, 2) << stand;
    }
}

TEST(KitArt, PartsAndPresetsOfOtherKitsAreDrawnByKindNeverBlank)
{
    auto& bundle = AssetBundle::shared();
    const std::pair<const char*, juce::Rectangle<float>> drawn[] = {
        {"assets/SampleLibraries/Rock/Floor_Tom_16/image.png", kit_art::kitPartSize(KitPartKind::lowFloorTom)},
        {"assets/SampleLibraries/Rock/Floor_Tom_16/3.0x/image.png", kit_art::kitPartSize(KitPartKind::lowFloorTom)},
        {"assets/SampleLibraries/Rock/HiHat_Closed/image.png", kit_art::kitPartSize(KitPartKind::hiHatClosed)},
        {"assets/SampleLibraries/Rock/Cowbell/image.png", kit_art::kitPartSize(KitPartKind::other)},
        {"assets/SampleLibraries/Rock/Rock.png", {kit_art::presetPictureWidth, kit_art::presetPictureHeight}},
        {"assets/SampleLibraries/Metal Kit/Metal Kit.png", {kit_art::presetPictureWidth, kit_art::presetPictureHeight}},
    };
    for (const auto& [key, size] : drawn) {
        EXPECT_TRUE(bundle.contains(key)) << key;
        EXPECT_EQ(bundle.logicalBounds(key), size) << key;
        const auto image = bundle.getImage(key, 2.0f);
        bool painted = false;
        for (int y = 0; y < image.getHeight() && !painted; ++y)
            for (int x = 0; x < image.getWidth() && !painted; ++x)
                painted = image.getPixelAt(x, y).getAlpha() > 0;
        EXPECT_TRUE(painted) << key;
    }
    for (const char* refused : {"assets/SampleLibraries/Rock/../Kick/image.png", "assets/SampleLibraries/Rock/Other.png",
                                "assets/SampleLibraries/Rock/Kick/sound.flac", "assets/SampleLibraries/Rock/Kick/image.png/x"})
        EXPECT_FALSE(bundle.contains(refused)) << refused;
}

TEST(KitArt, EachPresetShowsItsOwnKit)
{
    auto& bundle = AssetBundle::shared();
    const auto standard = bundle.getImage("assets/SampleLibraries/Standard/Standard.png", 1.0f);
    const auto jazz = bundle.getImage("assets/SampleLibraries/Jazz/Jazz.png", 1.0f);
    const auto other = bundle.getImage("assets/SampleLibraries/Rock/Rock.png", 1.0f);
    const auto differs = [](const juce::Image& a, const juce::Image& b) {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        return count > a.getWidth() * a.getHeight() / 20;
    };
    ASSERT_EQ(standard.getBounds(), jazz.getBounds());
    EXPECT_TRUE(differs(standard, jazz));
    EXPECT_TRUE(differs(standard, other));
    EXPECT_TRUE(differs(jazz, other));
    // The Standard kit's shells are in the accent colour; the neutral kit has no red.
    const auto hasRed = [](const juce::Image& image) {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto pixel = image.getPixelAt(x, y);
                    pixel.getAlpha() > 200 && pixel.getRed() > 200 && pixel.getGreen() < 80)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasRed(standard));
    EXPECT_FALSE(hasRed(other));
}

}  // namespace
}  // namespace kelvanto
