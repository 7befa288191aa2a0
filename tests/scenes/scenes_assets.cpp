// Every picture the asset bundle holds so far, each at 1x (left) and 3x (right, drawn at the same
// logical size), shrunk to fit its cell when larger, with its key below.
#include "scene_registry.h"

#include "utils/images/asset_bundle.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto::scenes {
namespace {

// Shows the asset bundle's contents as a grid of captioned cards. The constructor fetches the
// images, logical size and frame count for each key, so painting only lays out what is stored.
// Each card's place follows from its index, in the order the bundle lists its keys. The scene's
// height is a fixed number and does not follow the number of keys.
constexpr int columns = 4;
constexpr float cellWidth = 180.0f;
constexpr float cellHeight = 110.0f;
constexpr float pictureBox = 72.0f;
constexpr float margin = 10.0f;

class AssetsScene : public juce::Component {
public:
    AssetsScene()
    {
        auto& bundle = AssetBundle::shared();
        for (const auto& key : bundle.keys()) {
            Cell cell;
            cell.key = key;
            // One logical size serves both images, so the 1x and 3x versions are drawn equally
            // large and differ only in sharpness.
            cell.size = bundle.logicalBounds(key);
            cell.atOne = bundle.getImage(key, 1.0f);
            cell.atThree = bundle.getImage(key, 3.0f);
            cell.frames = bundle.frameCount(key);
            cells_.push_back(std::move(cell));
        }
    }

    void paint(juce::Graphics& g) override
    {
        const auto& caption = text_themes::textTheme.caption.withColour(Theme::bodyGrey);
        for (size_t i = 0; i < cells_.size(); ++i) {
            const auto& cell = cells_[i];
            // Index 5 is column 1, row 1, at (190, 120). Taking 8 off each side length leaves the
            // gap between cards.
            const juce::Rectangle<float> area(margin + cellWidth * static_cast<float>(i % columns),
                                              margin + cellHeight * static_cast<float>(i / columns), cellWidth - 8.0f,
                                              cellHeight - 8.0f);
            g.setColour(Theme::cardBackground);
            g.fillRoundedRectangle(area, 6.0f);
            // The 80-point strip loses 4 on each side, leaving a box 72 high and 164 wide, or 82
            // for each picture.
            auto pictures = area.withHeight(pictureBox + 8.0f).reduced(4.0f);
            // A mid grey behind the pictures, so that white art and grey art both show.
            g.setColour(juce::Colour(0xFFDADADA));
            g.fillRoundedRectangle(pictures, 4.0f);
            // Removing the left half changes the rectangle, so the next call gets the right half.
            // Swapping the calls would swap the pictures.
            drawFitted(g, cell.atOne, cell.size, pictures.removeFromLeft(pictures.getWidth() / 2.0f));
            drawFitted(g, cell.atThree, cell.size, pictures);
            auto label = cell.key.fromFirstOccurrenceOf("assets/", false, false);
            if (cell.frames > 0)
                label << " (" << cell.frames << " frames)";
            g.setFont(caption.font());
            g.setColour(caption.resolvedColour());
            g.drawFittedText(label, area.withTrimmedTop(pictureBox + 8.0f).reduced(4.0f, 0.0f).toNearestInt(),
                             juce::Justification::centredTop, 2, 0.7f);
        }
    }

private:
    struct Cell {
        juce::String key;
        juce::Rectangle<float> size;
        juce::Image atOne, atThree;
        int frames = 0;
    };

    static void drawFitted(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> size, juce::Rectangle<float> box)
    {
        // The 1 in the list stops small art from being enlarged. A 164 x 36 picture in an 82 x 72
        // box gets min(1, 0.5, 2) = 0.5, so 82 x 18.
        const auto shrink = std::min({1.0f, box.getWidth() / size.getWidth(), box.getHeight() / size.getHeight()});
        const auto target =
            juce::Rectangle<float>(size.getWidth() * shrink, size.getHeight() * shrink).withCentre(box.getCentre());
        g.drawImage(image, target, juce::RectanglePlacement::stretchToFit);
    }

    std::vector<Cell> cells_;
};

const SceneRegistrar assets({"assets", static_cast<int>(2 * margin + columns * cellWidth), 1200,
                             [] { return std::make_unique<AssetsScene>(); }});

}  // namespace
}  // namespace kelvanto::scenes
