// The rules of one kit part: its picture, shade, pop and colour filter.
#include "widgets/drum_kit/drum_kit_item_rules.h"
#include "widgets/drum_kit/kick_drum_path.h"
#include "state/notes_model.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

using namespace drum_kit_rules;

// Only the note and the picture vary. The sound name stays "Snare" even for a part built as a
// hi-hat, which matters where a result is made from that name.
DrumKitItem part(int note, const std::string& imageFile = "SampleLibraries/Standard/Snare/image.png")
{
    return {.padId = 3,
            .soundName = "Snare",
            .padType = "HandRow1",
            .x = 0.2,
            .y = 0.4,
            .midiNote = note,
            .imageFile = imageFile,
            .zIndex = 1};
}

// For the device "manual" the tests put the pad's number in the time field: 11 for pad 11, 2 for
// pad 2. For sensors it is an ordinary time, such as the default 12.5.
Note stroke(int note, double velocity, std::string device = "AA", double time = 12.5)
{
    return {std::move(device), note, velocity, time};
}

// While a stroke is active its note alone decides the shade; hovers count only otherwise. The
// sensor rows fit velocity / 320: 64 gives 0.2, while 127 would give about 0.397 and stops at the
// cap of 0.35.
TEST(KitPartShade, StrokesAndHoversDarkenTheRightParts)
{
    const std::map<std::string, int> noHover;
    const RememberedPads nothingRemembered;
    struct Case {
        const char* what;
        bool hitActive;
        std::optional<Note> lastNote;
        std::map<std::string, int> hover;
        int partNote;
        int padNumber;
        RememberedPads remembered;
        double shade;
    };
    // Pads 1 and 2 share note 36, so the note cannot tell them apart; the pad remembered for the
    // sensor does. With AA remembered at pad 1, its stroke shades pad 1 by 0.35 and leaves pad 2
    // at 0.0. A press on the picture needs no memory, as its time names the pad.
    const Case cases[] = {
        {"a press plays the manual velocity",
         true,
         stroke(38, NotesModel::manualVelocity, "manual", 11),
         noHover,
         38,
         11,
         {},
         0.28},
        {"a hard stroke stops at the cap", true, stroke(38, 127), noHover, 38, 11, {}, 0.35},
        {"the pedal's note shades the closed hi-hat", true, stroke(44, 64), noHover, 42, 12, {}, 0.2},
        {"another part's note leaves it clear", true, stroke(36, 127), noHover, 38, 11, {}, 0.0},
        {"no note at all", true, std::nullopt, noHover, 38, 11, {}, 0.0},
        {"a hover on its pad", false, std::nullopt, {{"AA", 11}}, 38, 11, {}, 0.2},
        {"a hover on pad 0 shades the closed hi-hat", false, std::nullopt, {{"AA", 0}}, 42, 12, {}, 0.2},
        {"a hover on pad 0 leaves the snare", false, std::nullopt, {{"AA", 0}}, 38, 11, {}, 0.0},
        {"hover is not shown while a stroke is", true, stroke(36, 127), {{"AA", 11}}, 38, 11, {}, 0.0},
        {"pad 1 struck by the sensor that hovered it", true, stroke(36, 127, "AA"), noHover, 36, 1, {{"AA", 1}}, 0.35},
        {"pad 2 pressed on the picture", true, stroke(36, NotesModel::manualVelocity, "manual", 2), noHover, 36, 2, {}, 0.2},
        {"pad 2 struck by a sensor that hovered pad 1", true, stroke(36, 127, "AA", 40.0), noHover, 36, 2, {{"AA", 1}}, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(partShade(c.hitActive, c.lastNote, c.hover, c.partNote, c.padNumber, c.remembered), c.shade, 1e-9) << c.what;
}

TEST(KitPartPop, PadsOneAndTwoPopOnlyForTheirOwnStroke)
{
    // Each sensor is remembered at a different one of the two pads, so the same note 36 must pop
    // pad 1 for AA and pad 2 for BB.
    const RememberedPads remembered = {{"AA", 1}, {"BB", 2}};
    struct Case {
        const char* what;
        Note note;
        int partNote;
        int padNumber;
        bool pops;
    };
    // The link between pedal and closed hi-hat runs one way: note 44 pops the part of note 42, but
    // 42 does not pop a part of note 44. CC is not in the map, and its time of 7.9 does not match
    // pad 2 either, so nothing pops.
    const Case cases[] = {
        {"own note", stroke(38, 90), 38, 11, true},
        {"pedal pops the closed hi-hat", stroke(44, 90), 42, 12, true},
        {"closed hi-hat does not pop the pedal's part", stroke(42, 90), 44, 0, false},
        {"pad 1 by the sensor that hovered it", stroke(36, 90, "AA"), 36, 1, true},
        {"pad 2 by the sensor that hovered pad 1", stroke(36, 90, "AA", 40.0), 36, 2, false},
        {"pad 2 by the sensor that hovered it", stroke(36, 90, "BB"), 36, 2, true},
        {"pad 1 pressed on the picture", stroke(36, 89.6, "manual", 1.0), 36, 1, true},
        {"pad 2 not pressed", stroke(36, 89.6, "manual", 1.0), 36, 2, false},
        {"unknown sensor whose time is not the pad", stroke(36, 90, "CC", 7.9), 36, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strokePopsPart(c.note, c.partNote, c.padNumber, remembered), c.pops) << c.what;
}

TEST(KitPartFilter, FirstMatchingCaseWins)
{
    AssignmentDrumKit completed(part(38), std::nullopt);
    completed.isCompleted = true;
    const AssignmentDrumKit open(part(38), std::nullopt);
    using Kind = PartFilter::Kind;
    struct Case {
        const char* what;
        std::optional<double> highlight;
        const AssignmentDrumKit* assignment;
        bool someParts;
        PartFilter expected;
    };
    // The order of precedence is highlight, then a completed assignment, then an open one. The
    // first row sets a highlight and a completed assignment together, so it fails if the two are
    // checked the other way round. For an open assignment, someParts chooses between grey and
    // dark.
    const Case cases[] = {
        {"highlight over an assignment", 0.25, &completed, true, {Kind::modulate, juce::Colour(0xFF464646), 0.525f}},
        {"no assignment takes the shade", std::nullopt, nullptr, false, {Kind::modulate, juce::Colours::black, 0.35f}},
        {"completed is green whatever the rest",
         std::nullopt,
         &completed,
         true,
         {Kind::modulate, juce::Colour(0xFF00FF00), 63.0f / 255.0f}},
        {"open on the zoomed picture is grey", std::nullopt, &open, true, {Kind::grey, juce::Colours::black, 1.0f}},
        {"open on the whole kit is dark",
         std::nullopt,
         &open,
         false,
         {Kind::modulate, juce::Colour(0xFF464646), 178.0f / 255.0f}},
    };
    for (const auto& c : cases) {
        // Every case passes the shade 0.35, yet only the row without highlight or assignment
        // expects it as opacity; in the others an earlier rule must replace it.
        const auto filter = partFilter(c.highlight, c.assignment, c.someParts, 0.35);
        EXPECT_EQ(filter.kind, c.expected.kind) << c.what;
        EXPECT_EQ(filter.colour, c.expected.colour) << c.what;
        EXPECT_NEAR(filter.opacity, c.expected.opacity, 1e-6) << c.what;
    }
}

TEST(KitPartPicture, LargePictureOnDesktopAtScaleOneOrZoomedAndClosedHiHatDuringItsZones)
{
    const auto hiHat = part(42, "SampleLibraries/Standard/HiHat/image.png");
    struct Case {
        const char* what;
        double scale;
        bool someParts;
        std::optional<AssignmentStepType> step;
        const char* key;
        float resolution;
    };
    // Scale 1 or a zoomed picture selects the 3.0x folder, and either is enough: 0.5 with
    // someParts still gets it, while 0.75 on the whole kit does not. The step changes the folder
    // name only for the closed zone, so the pedal zone keeps HiHat.
    const Case cases[] = {
        {"whole kit at scale 1", 1.0, false, std::nullopt, "assets/SampleLibraries/Standard/HiHat/3.0x/image.png", 3.0f},
        {"whole kit below scale 1", 0.75, false, std::nullopt, "assets/SampleLibraries/Standard/HiHat/image.png", 2.0f},
        {"zoomed picture below scale 1", 0.5, true, std::nullopt, "assets/SampleLibraries/Standard/HiHat/3.0x/image.png", 3.0f},
        {"closed zone", 2.5, true, AssignmentStepType::closedHiHatOuter,
         "assets/SampleLibraries/Standard/HiHat_Closed/3.0x/image.png", 3.0f},
        {"pedal zone keeps the open picture", 2.5, true, AssignmentStepType::pedalHiHat,
         "assets/SampleLibraries/Standard/HiHat/3.0x/image.png", 3.0f},
    };
    for (const auto& c : cases) {
        // The last argument is the resolution to use when the large picture is not chosen; it
        // comes back as 2.0 in the row at scale 0.75 and is replaced by 3.0 elsewhere.
        const auto picture = partPicture(hiHat, c.scale, true, c.someParts, c.step, 2.0f);
        EXPECT_EQ(picture.key, juce::String(c.key)) << c.what;
        EXPECT_EQ(picture.resolution, c.resolution) << c.what;
    }
    // The tag joins the sound name with whether the scale has reached 1, so it changes between
    // 0.99 and 1.0. It begins with "Snare" because the helper gives every part that name.
    EXPECT_EQ(heroTag(hiHat, 1.0), "Snaretrue");
    EXPECT_EQ(heroTag(hiHat, 0.99), "Snarefalse");
}

TEST(KitPartPicture, VariantsThatShareAPadAreNeitherDrawnNorHit)
{
    // The names the kit pictures use, and the web service's own names of the pedal and the bell.
    for (const char* folder : {"Rimshot", "HiHat_Pedal", "HiHat_Open", "HiHat_Semi_Open", "Ride_Bell", "Pedal_HH", "Ride_Bel"}) {
        // Note 46 is not zero, so a negative answer from hasHitPicture must come from the folder
        // and not from a part that has no note.
        const auto variant = part(46, "SampleLibraries/Standard/" + std::string(folder) + "/image.png");
        EXPECT_TRUE(isHiddenVariant(variant)) << folder;
        EXPECT_FALSE(hasHitPicture(variant)) << folder;
    }
    EXPECT_FALSE(hasHitPicture(part(0, "SampleLibraries/Standard/Snare_Stand/image.png"))) << "stands play nothing";
    EXPECT_TRUE(hasHitPicture(part(38)));
    // These names share pieces with the hidden ones, such as Ride with Ride_Bell and HiHat with
    // HiHat_Open. A test for the shared piece alone would wrongly hide the main parts.
    for (const char* folder : {"Ride", "Crash_Ride", "HiHat", "Hi_Floor_Tom"})
        EXPECT_FALSE(isHiddenVariant(part(51, "SampleLibraries/Jazz/" + std::string(folder) + "/image.png"))) << folder;
}

TEST(KickDrumPath, OutlineRunsAlongTheEllipseAndThroughTheNotch)
{
    const auto path = KickDrumPath::getClip({0.0f, 0.0f, 49.0f, 38.0f});
    const auto bounds = path.getBounds();
    // The arcs follow the inscribed ellipse, the notch's fixed points lie inside it.
    EXPECT_NEAR(bounds.getX(), 0.0f, 0.5f);
    EXPECT_NEAR(bounds.getY(), 0.0f, 0.5f);
    EXPECT_NEAR(bounds.getRight(), 49.0f, 0.5f);
    EXPECT_NEAR(bounds.getBottom(), 38.0f, 0.5f);
    // The bounds say nothing about which area is filled, so a point inside is tested as well: 24.5
    // is half the width of 49, five units below the top edge.
    EXPECT_TRUE(path.contains(24.5f, 5.0f)) << "the top of the head, where the first arc starts";
}

}  // namespace
}  // namespace kelvanto::testing
