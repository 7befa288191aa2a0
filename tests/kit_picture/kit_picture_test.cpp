// The kit picture on small synthetic parts: which part a press plays, the mirrored placing, the
// zoomed picture's offsets, strokes popping and darkening parts, and the highlight loop.
#include "support/fake_host_exports.h"
#include "support/notes_root_holders.h"
#include "support/kit_holder_set.h"

#include "runtime/ManualScheduler.h"
#include "services/kelvanto_interop.h"
#include "services/native_messaging.h"
#include "utils/images/asset_bundle.h"
#include "widgets/drum_kit/drum_kit_widget.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

// Searches the global symbols of the running test program. SetUp hands this to the interop layer,
// so an export looked up by name resolves to a function linked into the test, whose calls
// fake_host records. An unknown name gives null.
void* lookUpInThisProgram(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

constexpr float probeSize = 20.0f;

// Pictures of 20 x 20 points: "Solid" opaque everywhere, "RightHalf" opaque only right of x 10.
void registerProbePictures()
{
    auto& bundle = AssetBundle::shared();
    const juce::Rectangle<float> size(probeSize, probeSize);
    // The keys carry an "assets/" prefix that probePart leaves out of imageFile; apart from that
    // prefix the two spellings must stay equal, or a part finds no picture.
    for (const char* folder : {"Solid", "HiHat_Pedal"})
        bundle.registerPainted(juce::String("assets/SampleLibraries/Probe/") + folder + "/image.png", size,
                               [](juce::Graphics& g, juce::Rectangle<float> area) {
                                   g.setColour(juce::Colours::red);
                                   g.fillRect(area);
                               });
    bundle.registerPainted("assets/SampleLibraries/Probe/RightHalf/image.png", size,
                           [](juce::Graphics& g, juce::Rectangle<float> area) {
                               g.setColour(juce::Colours::blue);
                               // Trimming half of the width leaves x 0 to 10 unpainted and so
                               // transparent, which the press tests use as a hole in the picture.
                               g.fillRect(area.withTrimmedLeft(area.getWidth() / 2.0f));
                           });
}

// The position is fixed at 0.2, 0.2, so all the parts of a test lie exactly on top of each other
// and a press has to choose between them. On the canvas their top left corner is at (0.2 x 375 +
// 38, 0.2 x 250 + 19.5) = (113, 69.5).
DrumKitItem probePart(std::int64_t padId, const char* folder, int note, int zIndex, const char* type = "HandRow1")
{
    return {.padId = padId,
            .soundName = folder,
            .padType = type,
            .x = 0.2,
            .y = 0.2,
            .midiNote = note,
            .imageFile = std::string("SampleLibraries/Probe/") + folder + "/image.png",
            .zIndex = zIndex};
}

DrumKit kit(bool leftHanded = false)
{
    DrumKit row;
    row.id = 1;
    row.name = "Probe";
    row.presetId = 1;
    row.leftHanded = leftHanded ? 1 : 0;
    return row;
}

class KitPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder outlives a single test, so it is emptied first; the tests below count calls
        // from zero.
        fake_host::reset();
        interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
        registerProbePictures();
    }

    // Builds new holders and a new widget on each call. The returned reference ends with the next
    // call, so a test that loops over cases must fetch it again each time.
    DrumKitWidget& picture(std::vector<DrumKitItem> items, DrumKitWidget::Options options = {}, bool leftHanded = false)
    {
        world = std::make_unique<KitHolderSet>(std::vector<DrumKit>{kit(leftHanded)}, std::move(items), 1);
        widget = std::make_unique<DrumKitWidget>(DrumKitWidget::Holders{*world->drumKits, world->notes, world->hover},
                                                 std::move(options));
        return *widget;
    }

    // The canvas point at (dx, dy) from a right-handed probe part's top left corner.
    static juce::Point<float> onPart(float dx, float dy) { return {0.2f * 375.0f + 38.0f + dx, 0.2f * 250.0f + 19.5f + dy}; }

    // Moves the time before it runs the frame, so that each frame's animations see the new time.
    // Small steps matter: one large jump would skip the values in between that the tests sample.
    void frames(int count, int millisecondsApart = 8)
    {
        for (int frame = 0; frame < count; ++frame) {
            clock.advance(runtime::Milliseconds(millisecondsApart));
            clock.frame();
        }
    }

    // Members are destroyed in reverse order: the widget goes before the holders it refers to, and
    // both go while the manual clock is still installed.
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler useClock{clock};
    std::unique_ptr<KitHolderSet> world;
    std::unique_ptr<DrumKitWidget> widget;
};

TEST_F(KitPictureTest, PressGoesThroughTransparentPixelsAndOtherwiseToTheHighestPart)
{
    // Listed out of drawing order: the picture sorts by zIndex, ties keep list order.
    auto& view = picture({probePart(2, "RightHalf", 48, 5), probePart(1, "Solid", 38, 1), probePart(3, "Solid", 40, 1),
                          probePart(4, "HiHat_Pedal", 44, 9)});
    // The sorted order is pad 1, 3, 2, 4: zIndex 1 twice in list order, then 5, then 9. Index 3
    // below is therefore the pedal part.
    ASSERT_EQ(view.sortedParts().size(), 4u);
    EXPECT_EQ(view.sortedParts().front().padId, 1);
    EXPECT_EQ(view.partView(3), nullptr) << "the pedal variant is never drawn";

    struct Case {
        const char* what;
        juce::Point<float> point;
        std::optional<std::int64_t> padId;
    };
    // All four parts share one corner. At x 5 RightHalf is transparent, so pads 1 and 3 compete
    // and the earlier wins; at x 15 RightHalf is opaque and its zIndex 5 beats 1; x 25 lies past
    // the 20 point width. The opaque pedal picture at zIndex 9 would win the first two cases if it
    // took presses.
    const Case cases[] = {
        {"transparent upper pixel: the lower parts, the earlier of two equal ones", onPart(5, 5), 1},
        {"both opaque: the higher zIndex", onPart(15, 5), 2},
        {"outside every picture", onPart(25, 5), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto index = view.partAt(c.point);
        // Compares presence first, so that the index is read only when there is one and a missing
        // hit fails with the case's name.
        ASSERT_EQ(index.has_value(), c.padId.has_value()) << c.what;
        if (index) {
            EXPECT_EQ(view.sortedParts()[*index].padId, *c.padId) << c.what;
        }
    }
}

TEST_F(KitPictureTest, PressPlaysTheNoteManuallyAndOnTheHost)
{
    auto& view = picture({probePart(7, "Solid", 38, 1, "HandRow2")});
    (void)view.checkNoteHit(onPart(3, 3));

    ASSERT_TRUE(world->notes.lastNote());
    EXPECT_EQ(world->notes.lastNote()->deviceId, "manual");
    EXPECT_EQ(world->notes.lastNote()->midiNote, 38);
    // A manual stroke carries the pad number in its time field, so 20.0 is no time of day or
    // duration here.
    EXPECT_EQ(world->notes.lastNote()->time, 20.0) << "the pad number of the first HandRow2 part";
    ASSERT_EQ(fake_host::calls().size(), 1u);
    EXPECT_EQ(fake_host::calls().front().name, "playNote");
    EXPECT_EQ(fake_host::calls().front().ints, std::vector<int32_t>{38});

    (void)view.checkNoteHit(onPart(40, 40));
    EXPECT_EQ(fake_host::calls().size(), 1u) << "a press beside the part plays nothing";
}

TEST_F(KitPictureTest, StandsAndPartsOfAKitWithoutSelectionCannotBePressed)
{
    // Note 0 marks a stand: it gets a view like other parts, but the press search passes over it
    // even where its picture is opaque.
    auto& view = picture({probePart(1, "Solid", 0, 1)});
    ASSERT_NE(view.partView(0), nullptr) << "a stand is drawn";
    EXPECT_FALSE(view.partAt(onPart(5, 5)));

    // The parts are there but the kit list is empty, so the id 1 selects nothing and no part may
    // be drawn or played.
    world = std::make_unique<KitHolderSet>(std::vector<DrumKit>{}, std::vector<DrumKitItem>{probePart(1, "Solid", 38, 1)}, 1);
    DrumKitWidget empty({*world->drumKits, world->notes, world->hover}, {});
    EXPECT_EQ(empty.partView(0), nullptr) << "no selected kit: an empty canvas";
    (void)empty.checkNoteHit(onPart(5, 5));
    EXPECT_TRUE(fake_host::calls().empty());
}

TEST_F(KitPictureTest, LeftHandedKitMirrorsEachPartAboutItsLeftEdge)
{
    auto& view = picture({probePart(2, "RightHalf", 48, 1)}, {}, true);
    const auto* part = view.partView(0);
    // Mirroring flips the part about its anchor, so local x grows to the left: local 0 lands on
    // 338 and local 20 on 318.
    ASSERT_NE(part, nullptr);
    // The part at screenX 0.2 stands with its right edge at 0.8 x 375 + 38 = 338.
    const auto rightEdge = juce::Point<float>(0.0f, 0.0f).transformedBy(part->partTransform());
    EXPECT_FLOAT_EQ(rightEdge.x, 338.0f);
    const auto leftEdge = juce::Point<float>(probeSize, 0.0f).transformedBy(part->partTransform());
    EXPECT_FLOAT_EQ(leftEdge.x, 338.0f - probeSize);
    // The opaque right half of the picture now lies on the left of the part.
    const float top = 0.2f * 250.0f + 19.5f;
    // Canvas x 323 is local x 15, in the opaque half, and 333 is local x 5, in the transparent
    // half. The optional itself is tested, so a hit on index 0 still counts as true.
    EXPECT_TRUE(view.partAt({338.0f - 15.0f, top + 5.0f}));
    EXPECT_FALSE(view.partAt({338.0f - 5.0f, top + 5.0f}));
}

TEST_F(KitPictureTest, ZoomedPictureSetsItsFirstVisiblePartInPlace)
{
    auto first = probePart(1, "Solid", 38, 1);
    first.x = 0.5;
    first.y = 0.4;
    struct Case {
        bool leftHanded;
        double scale;
        double left;
        double top;
    };
    // Right: (-x 375 - w/2) s + 80/s; left: (-(1 - x) 375 + w/2) s + 30; top: 50 - y 300 s.
    const Case cases[] = {
        {false, 2.5, (-0.5 * 375 - 10) * 2.5 + 80 / 2.5, 50 - 0.4 * 300 * 2.5},
        {true, 2.5, (-0.5 * 375 + 10) * 2.5 + 30, 50 - 0.4 * 300 * 2.5},
        {false, 1.0, -197.5 + 80, 50 - 120},
    };
    for (const auto& c : cases) {
        DrumKitWidget::Options options;
        options.scale = c.scale;
        options.visibleParts = {first};
        // The hidden part is listed first but has the higher zIndex, so after sorting the visible
        // part is index 0 and the hidden one index 1.
        auto& view = picture({probePart(2, "Solid", 40, 2), first}, options, c.leftHanded);
        EXPECT_NEAR(view.canvasOffset().x, c.left, 1e-9) << "left-handed " << c.leftHanded << " scale " << c.scale;
        EXPECT_NEAR(view.canvasOffset().y, c.top, 1e-9);
        EXPECT_NE(view.partView(0), nullptr);
        EXPECT_EQ(view.partView(1), nullptr) << "only the visible parts are drawn";
    }
    // Without visible parts the canvas is not moved.
    EXPECT_EQ(picture({first}).canvasOffset(), juce::Point<double>());
}

TEST_F(KitPictureTest, NoteFromTheHostStartsItsPartsPopOnTheNextFrame)
{
    auto& view = picture({probePart(1, "Solid", 38, 1), probePart(2, "Solid", 40, 2)});
    NotesRootHolders root(&world->notes);
    HostMessageReferences references;
    // Goes in as a host message and reaches the notes model through the root holders, so the whole
    // path from message to picture is covered. Note 38 matches the first part and not the second.
    routeNativeMessage({std::string("handleNoteOn"), std::string("AA:BB"), int32_t(10), int32_t(38), 127.0, 3.25}, references,
                       &root);

    auto* snare = view.partView(0);
    ASSERT_NE(snare, nullptr);
    // No frame has run yet: the stroke sets the shade and starts the controller at once, while the
    // scale waits for the clock.
    EXPECT_TRUE(snare->popController().isAnimating());
    EXPECT_TRUE(snare->hitActive());
    EXPECT_NEAR(snare->shade(), 0.35, 1e-9);
    EXPECT_FALSE(view.partView(1)->popController().isAnimating());

    int ticks = 0;
    // The limit of 10 ends the loop when a pop never starts; the expectation after it then fails
    // instead of the test hanging.
    while (snare->popScale() <= 1.0 && ticks < 10) {
        clock.advance(runtime::Milliseconds(8));
        clock.frame();
        ++ticks;
    }
    EXPECT_LE(ticks, 2) << "the first tick starts the run, the next one moves it";
}

TEST_F(KitPictureTest, PressedPartPopsToTheManualVelocityThenComesToRest)
{
    auto& view = picture({probePart(1, "Solid", 38, 1, "HandRow1")});
    auto* part = view.partView(0);
    // The last value is the pad number; 10 is the first HandRow1 part. The hover shade needs some
    // time to come up, hence the 200 ms.
    world->hover.handleHoverStateChanged({std::string("AA"), int32_t(0), int32_t(10)});
    clock.advance(runtime::Milliseconds(200));
    EXPECT_NEAR(part->shade(), 0.2, 1e-9) << "hovered before the press";

    (void)view.checkNoteHit(onPart(5, 5));
    // The stroke's shade replaces the hover shade of 0.2 and is not added to it. A manual press
    // gives 0.28 where the host stroke at velocity 127 gives 0.35.
    EXPECT_NEAR(part->shade(), 0.28, 1e-9);
    double peak = 1.0;
    // 40 frames of 8 ms cover 320 ms, long enough for the scale to rise and return. Sampling after
    // each frame is what catches the peak.
    for (int frame = 0; frame < 40; ++frame) {
        frames(1);
        peak = std::max(peak, part->popScale());
    }
    EXPECT_NEAR(peak, 1.035, 1e-9);
    // Compared exactly: the scale must end on 1.0 itself, not merely near it.
    EXPECT_EQ(part->popScale(), 1.0);
    EXPECT_FALSE(part->hitActive());
    EXPECT_NEAR(part->shade(), 0.2, 1e-9) << "the hover shade comes back once the pop has ended";
}

TEST_F(KitPictureTest, MatchingNoteThatDoesNotPopKeepsTheHoverShade)
{
    // Pads 1 and 2 share note 36; a press on pad 1 must not take pad 2's hover shading.
    auto& view = picture(
        {probePart(1, "Solid", 36, 1, "Foot"), probePart(2, "Solid", 36, 1, "Foot"), probePart(3, "Solid", 36, 1, "Foot")});
    auto* padTwo = view.partView(2);
    // Foot pads are numbered from 0, so index 2 has pad number 2. The check pins this, since the
    // hover message below names the part by that number.
    ASSERT_EQ(padTwo->fields().padNumber, 2);
    world->hover.handleHoverStateChanged({std::string("AA"), int32_t(0), int32_t(2)});
    clock.advance(runtime::Milliseconds(200));
    // Calls the model directly, because a press on the stacked parts would reach the first one and
    // never pad 1.
    world->notes.playNoteManually(1, 36);
    EXPECT_TRUE(view.partView(1)->hitActive());
    EXPECT_FALSE(padTwo->hitActive());
    EXPECT_NEAR(padTwo->shade(), 0.2, 1e-9);
}

TEST_F(KitPictureTest, DeviceListChangeDoesNotPopTheLastStrokeAgain)
{
    auto& view = picture({probePart(1, "Solid", 38, 1)});
    world->notes.handleNoteOn({std::string("AA"), int32_t(10), int32_t(38), 100.0, 1.0});
    frames(40);
    ASSERT_FALSE(view.partView(0)->popController().isAnimating());
    // The last stroke is still held by the notes model when the devices change, so a picture that
    // popped on any change of the model would start again here.
    world->notes.updateDevices({"AA"});
    EXPECT_FALSE(view.partView(0)->popController().isAnimating());
}

TEST_F(KitPictureTest, HighlightLoopLightsThePartsInTurnThenDimsThemTogether)
{
    DrumKitWidget::Options options;
    options.animateParts = true;
    auto& view = picture({probePart(1, "Solid", 38, 1), probePart(2, "Solid", 40, 2)}, options);
    ASSERT_EQ(view.highlightControllers().size(), 2u);
    const auto& first = *view.highlightControllers()[0];
    const auto& second = *view.highlightControllers()[1];
    EXPECT_EQ(view.partView(0)->filter().opacity, 0.7f) << "dark before its turn";

    frames(25, 16);  // 400 ms: the first has lit up, the second is on its way
    EXPECT_TRUE(first.isCompleted());
    EXPECT_GT(second.value(), 0.0);
    EXPECT_LT(second.value(), 1.0);
    // 720 ms in total. The second part began later than the first, so equal values show that the
    // two now dim in step rather than in turn.
    frames(20, 16);  // both lit, then both dimming together
    EXPECT_TRUE(first.status() == runtime::AnimationStatus::reverse || first.isDismissed());
    EXPECT_NEAR(first.value(), second.value(), 1e-9);
}

}  // namespace
}  // namespace kelvanto::testing
