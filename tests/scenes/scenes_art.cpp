// The app's art: every icon and illustration at 1x and 3x on light and dark grounds, the kit parts
// of both built-in kits with their hit areas, the preset pictures and the reward animations.
#include "scene_registry.h"

#include "support/kit_hit_areas.h"
#include "utils/images/asset_bundle.h"
#include "utils/painters/kit_part_kind.h"
#include "utils/painters/kit_part_painter.h"
#include "utils/painters/reward_art.h"
#include "utils/styles/theme.h"

namespace kelvanto::scenes {
namespace {

// Paints the bundled art as sheets for viewing and registers a scene for each sheet. The component
// classes read pictures from the shared AssetBundle while painting. The contact sheet and kit
// scenes take their heights from the same key list and layout function that painting relies on, so
// they grow with their content, while the preset and reward scenes have fixed sizes. The
// registrars at the end run these calculations during static initialisation, so the lists they
// read have to be defined above them.
const juce::Colour darkGround{0xFF2C2C2C};
const juce::Colour lightGround{Theme::white};

// Draws an image of `pixelScale` pixels per point into `area` at its logical size times `zoom`,
// shrunk to fit the area if it does not.
juce::Rectangle<float> drawPicture(juce::Graphics& g, const juce::Image& image, float pixelScale, float zoom,
                                   juce::Rectangle<float> area)
{
    // Pixels divided by the scale give points, then the zoom applies: a 72-pixel file at scale 3
    // is 24 points wide, or 72 with zoom 3.
    auto size = juce::Rectangle<float>(static_cast<float>(image.getWidth()) / pixelScale * zoom,
                                       static_cast<float>(image.getHeight()) / pixelScale * zoom);
    // The smaller ratio keeps the proportions: 300 x 100 in an area of 150 x 100 is scaled by 0.5
    // to 150 x 50. Pictures that fit are not enlarged, and an empty image skips the division.
    if (size.getWidth() > area.getWidth() || size.getHeight() > area.getHeight())
        size = size * std::min(area.getWidth() / size.getWidth(), area.getHeight() / size.getHeight());
    const auto placed = size.withCentre(area.getCentre());
    g.drawImage(image, placed, juce::RectanglePlacement::stretchToFit);
    return placed;
}

void drawCaption(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    g.setColour(Theme::titleGrey);
    g.setFont(11.0f);
    // Keeps to one line, squeezing the text to 80 % of its width before cutting it short.
    g.drawFittedText(text, area.toNearestInt(), juce::Justification::centredLeft, 1, 0.8f);
}

// ---- contact sheet: every still picture under assets/images (icons, illustrations, stills) ----

juce::StringArray sheetKeys()
{
    // Painting and the row count both use this list, so the sheet's height always matches its
    // cells. Animated .webp files are left to the reward scene.
    juce::StringArray keys;
    for (const auto& key : AssetBundle::shared().keys())
        if (key.startsWith("assets/images/") && !key.endsWith(".webp"))
            keys.add(key);
    return keys;
}

// The art probe test repeats these three numbers and the key filter to find a cell, so change them
// together.
constexpr int sheetColumns = 6, sheetCellWidth = 240, sheetCellHeight = 190;

class ContactSheet : public juce::Component {
public:
    void paint(juce::Graphics& g) override
    {
        auto& bundle = AssetBundle::shared();
        const auto keys = sheetKeys();
        for (int index = 0; index < keys.size(); ++index) {
            // The integer division has to come before the multiplication. Index 8 lands in column
            // 2, row 1, at (480, 190).
            const juce::Rectangle<float> cell(static_cast<float>(index % sheetColumns * sheetCellWidth),
                                              static_cast<float>(index / sheetColumns * sheetCellHeight), sheetCellWidth,
                                              sheetCellHeight);
            auto inner = cell.reduced(6.0f);
            drawCaption(g, keys[index].fromFirstOccurrenceOf("assets/images/", false, false), inner.removeFromTop(16.0f));
            const auto oneX = bundle.getImage(keys[index], 1.0f);
            const auto threeX = bundle.getImage(keys[index], 3.0f);
            for (const auto& ground : {lightGround, darkGround}) {
                // The light strip takes half of what is left and the dark strip then takes all the
                // rest: after the caption 162 points remain, 81 for each. The light ground must
                // therefore come first.
                auto strip = inner.removeFromTop(inner.getHeight() * (ground == lightGround ? 0.5f : 1.0f)).reduced(0.0f, 1.0f);
                g.setColour(ground);
                g.fillRoundedRectangle(strip, 4.0f);
                strip.reduce(4.0f, 4.0f);
                drawPicture(g, oneX, 1.0f, 1.0f, strip.removeFromLeft(strip.getWidth() * 0.33f));
                // Scale 3 with zoom 3 maps one pixel of the file to one point, so the detail of
                // the 3x art can be seen.
                drawPicture(g, threeX, 3.0f, 3.0f, strip.withTrimmedLeft(4.0f));
            }
        }
    }
};

int contactSheetRows()
{
    // Rounds up, so a part-filled last row gets its full height: 13 keys need 18 / 6 = 3 rows.
    return (sheetKeys().size() + sheetColumns - 1) / sheetColumns;
}

// ---- kits: every part at 1x and at 3x (drawn three times as large), hit areas outlined ----

constexpr int kitSceneWidth = 1200;

// Both rectangles are in scene coordinates, ready for painting.
struct KitCell {
    juce::String folder;
    juce::Rectangle<float> oneX, threeX;
};

// Places the cells from left to right, wrapping at the right margin, and returns the needed height
// through the reference. It runs once to size the scene at registration and again when the scene
// is built, and gives the same result for the same folders.
std::vector<KitCell> layoutKitCells(const juce::StringArray& folders, int& height)
{
    std::vector<KitCell> cells;
    float x = 12.0f, y = 12.0f, rowHeight = 0.0f;
    for (const auto& folder : folders) {
        const auto size = kit_art::kitPartSize(kit_art::kitPartKindForFolder(folder));
        // Covers the 1x picture, the 3x picture and three gaps of 12: w + 3w + 36.
        const float width = size.getWidth() * 4.0f + 36.0f;
        // A cell too wide for any row is still placed, at the start of a new one.
        if (x + width > kitSceneWidth - 12.0f) {
            x = 12.0f;
            y += rowHeight + 12.0f;
            rowHeight = 0.0f;
        }
        // Leaves 18 points above the pictures for the caption, which paint puts 17 points above
        // them.
        const float top = y + 18.0f;
        cells.push_back(
            {folder, size.withPosition(x + 12.0f, top), (size * 3.0f).withPosition(x + size.getWidth() + 24.0f, top)});
        x += width;
        // The 30 is the 18 points for the caption plus 12 below the larger picture.
        rowHeight = std::max(rowHeight, size.getHeight() * 3.0f + 30.0f);
    }
    height = static_cast<int>(y + rowHeight + 12.0f);
    return cells;
}

class KitScene : public juce::Component {
public:
    KitScene(juce::String library, const juce::StringArray& folders)
        : library_(std::move(library))
    {
        // The height is not needed here, because the scene was given its size at registration.
        int height = 0;
        cells_ = layoutKitCells(folders, height);
    }

    void paint(juce::Graphics& g) override
    {
        auto& bundle = AssetBundle::shared();
        for (const auto& cell : cells_) {
            const auto key = "assets/SampleLibraries/" + library_ + "/" + cell.folder + "/image.png";
            const auto key3x = "assets/SampleLibraries/" + library_ + "/" + cell.folder + "/3.0x/image.png";
            drawCaption(g, cell.folder, cell.oneX.withY(cell.oneX.getY() - 17.0f).withHeight(15.0f).withWidth(200.0f));
            g.setColour(lightGround);
            g.fillRect(cell.oneX.getUnion(cell.threeX).expanded(6.0f));
            g.drawImage(bundle.getImage(key, 1.0f), cell.oneX);
            g.drawImage(bundle.getImage(key3x, 3.0f), cell.threeX);
            const auto kind = kit_art::kitPartKindForFolder(cell.folder);
            // A part without a hit area shows its pictures with no outline.
            if (const auto area = test_support::kitHitArea(kind)) {
                g.setColour(Theme::accentRed);
                g.drawRect(area->translated(cell.oneX.getX(), cell.oneX.getY()), 1.0f);
                // The area is enlarged before it is moved. The other order would multiply the
                // cell's position by three as well.
                g.drawRect((*area * 3.0f).translated(cell.threeX.getX(), cell.threeX.getY()), 1.0f);
                g.setColour(juce::Colour(0xFF00A21F));
                g.drawEllipse((*area * 3.0f).translated(cell.threeX.getX(), cell.threeX.getY()), 1.0f);
            }
            if (kind == kit_art::KitPartKind::kick) {
                g.setColour(juce::Colours::blue);
                // The points are relative to the kick picture, so they get the same enlargement
                // and offset as the outlines.
                for (const auto& point : test_support::kickClipPointsInKickPicture())
                    g.fillEllipse(juce::Rectangle<float>(3.0f, 3.0f).withCentre(point * 3.0f + cell.threeX.getPosition()));
            }
        }
    }

private:
    juce::String library_;
    std::vector<KitCell> cells_;
};

// The folder names form part of the asset keys and also decide the part kind, so their spelling
// matters. Cells follow this order, and the probe test expects the kick in the first one.
const juce::StringArray standardFolders{"Kick",         "Snare",        "Hi_Tom", "Low_Tom",     "Low_Floor_Tom", "HiHat",
                                        "HiHat_Closed", "Crash_1",      "Ride",   "Snare_Stand", "HiHat_Stand",   "Crash_1_Stand",
                                        "Ride_Stand",   "Hi_Floor_Tom", "China",  "Crash_2",     "TomHolder"};
const juce::StringArray jazzFolders{"Kick",       "Snare",   "Hi_Tom",      "Hi_Floor_Tom", "HiHat",      "HiHat_Closed", "Ride",
                                    "Crash_Ride", "Crash_2", "Snare_Stand", "HiHat_Stand",  "Ride_Stand", "Crash_2_Stand"};

int kitSceneHeight(const juce::StringArray& folders)
{
    int height = 0;
    layoutKitCells(folders, height);
    return height;
}

// ---- presets: the built-in presets and an unknown one, on cards, at 1x and 3x ----

class PresetScene : public juce::Component {
public:
    void paint(juce::Graphics& g) override
    {
        auto& bundle = AssetBundle::shared();
        // Rock is the unknown preset; the probe test expects no accent red in its card.
        const juce::StringArray names{"Standard", "Jazz", "Rock"};
        for (int index = 0; index < names.size(); ++index) {
            // The step of 187.5 is a card of 171.5 plus a gap of 16, so the cards start at 16,
            // 203.5 and 391.
            const juce::Rectangle<float> card(16.0f + static_cast<float>(index) * 187.5f, 16.0f, 171.5f, 171.5f);
            g.setColour(Theme::cardBackground);
            g.fillRoundedRectangle(card, 10.0f);
            g.setColour(index == 0 ? Theme::accentRed : Theme::neutralGrey);
            g.drawRoundedRectangle(card, 10.0f, 0.5f);
            const auto key = "assets/SampleLibraries/" + names[index] + "/" + names[index] + ".png";
            drawPicture(g, bundle.getImage(key, 1.0f), 1.0f, 1.0f, card.withTrimmedTop(24.0f).withHeight(100.0f));
            drawCaption(g, names[index] + " Kit", card.withTrimmedTop(136.0f).withHeight(16.0f).reduced(40.0f, 0.0f));
            // The large pictures are stacked below the cards at y = 204, 514 and 824. The last
            // ends at 1124, inside the scene's 1140.
            drawPicture(g, bundle.getImage(key, 3.0f), 3.0f, 3.0f,
                        juce::Rectangle<float>(16.0f, 204.0f + static_cast<float>(index) * 310.0f, 530.0f, 300.0f));
        }
    }
};

// ---- rewards: frames 0, N / 2 and N - 1 of every animation ----

struct RewardRow {
    juce::String caption;
    juce::StringArray keys;
};

const std::vector<RewardRow>& rewardRows()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<RewardRow> rows = [] {
        RewardRow highway{"highway tension rods", {}}, course{"course tension rods", {}}, keys{"drum keys", {}};
        for (int rod = 1; rod <= 4; ++rod)
            highway.keys.add("assets/images/highway/2.0x/tension-rod-" + juce::String(rod) + ".webp");
        for (int rod = 1; rod <= 8; ++rod)
            course.keys.add("assets/images/courses/2.0x/tension-rod-" + juce::String(rod) + ".webp");
        for (const char* metal : {"bronze", "silver", "gold"})
            keys.keys.add(juce::String("assets/images/courses/2.0x/drum-key-") + metal + ".webp");
        return std::vector<RewardRow>{highway, course, keys};
    }();
    return rows;
}

class RewardScene : public juce::Component {
public:
    void paint(juce::Graphics& g) override
    {
        auto& bundle = AssetBundle::shared();
        float y = 10.0f;
        for (const auto& row : rewardRows()) {
            drawCaption(g, row.caption, {12.0f, y, 300.0f, 16.0f});
            y += 18.0f;
            float x = 12.0f, rowHeight = 0.0f;
            for (const auto& key : row.keys) {
                const auto size = bundle.logicalBounds(key) * 0.75f;
                const int count = bundle.frameCount(key);
                // Asks for room for all three frames at once, so an animation is not split across
                // two lines.
                if (x + 3.0f * (size.getWidth() + 4.0f) > 1188.0f) {
                    x = 12.0f;
                    y += rowHeight + 6.0f;
                }
                // For 30 frames this picks 0, 15 and 29, which are the first, middle and last.
                for (int frame : {0, count / 2, count - 1}) {
                    const auto box = size.withPosition(x, y);
                    g.setColour(lightGround);
                    g.fillRect(box);
                    g.drawImage(bundle.getFrame(key, frame, 2.0f), box);
                    x += size.getWidth() + 4.0f;
                    rowHeight = std::max(rowHeight, size.getHeight());
                }
                x += 10.0f;
            }
            y += rowHeight + 14.0f;
        }
    }
};

// The row count reads the bundle's keys before main starts, so the asset bundle has to work that
// early.
const SceneRegistrar contactSheet({"contact-sheet", sheetColumns* sheetCellWidth, contactSheetRows() * sheetCellHeight,
                                   [] { return std::make_unique<ContactSheet>(); }});
// Objects in one source file are initialised from top to bottom, so the folder list must stay
// above this line.
const SceneRegistrar kitStandard({"kit-standard", kitSceneWidth, kitSceneHeight(standardFolders),
                                  [] { return std::make_unique<KitScene>("Standard", standardFolders); }});
const SceneRegistrar kitJazz({"kit-jazz", kitSceneWidth, kitSceneHeight(jazzFolders),
                              [] { return std::make_unique<KitScene>("Jazz", jazzFolders); }});
const SceneRegistrar presets({"presets", 578, 1140, [] { return std::make_unique<PresetScene>(); }});
const SceneRegistrar rewards({"rewards", 1200, 640, [] { return std::make_unique<RewardScene>(); }});

}  // namespace
}  // namespace kelvanto::scenes
