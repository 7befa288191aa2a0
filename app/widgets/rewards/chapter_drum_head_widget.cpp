#include "widgets/rewards/chapter_drum_head_widget.h"

#include "utils/images/asset_bundle.h"
#include "utils/styles/theme.h"
#include "widgets/cover_art_image.h"

namespace kelvanto {

namespace {

constexpr const char* noteKey = "assets/images/courses/music-note.png";

}  // namespace

ChapterDrumHeadWidget::ChapterDrumHeadWidget(std::string url, bool earned)
    : url_(std::move(url)), earned_(earned), shadow_({{juce::Colours::black.withAlpha(0.16f), {0.0f, 4.0f}, 10}})
{
    setInterceptsMouseClicks(false, false);
    if (earned_) {
        cover_ = std::make_unique<CoverArtImage>(url_);
        addAndMakeVisible(*cover_);
    }
}

ChapterDrumHeadWidget::~ChapterDrumHeadWidget() = default;

juce::Rectangle<float> ChapterDrumHeadWidget::tileBounds() const
{
    const float side = static_cast<float>(std::min({getWidth(), getHeight(), size}));
    return getLocalBounds().toFloat().withSizeKeepingCentre(side, side);
}

void ChapterDrumHeadWidget::resized()
{
    if (cover_)
        cover_->setBounds(tileBounds().reduced(border).toNearestInt());
}

void ChapterDrumHeadWidget::paint(juce::Graphics& g)
{
    const auto tile = tileBounds();
    juce::Path outline;
    outline.addRoundedRectangle(tile, cornerRadius);
    shadow_.paint(g, outline);
    g.setColour(Theme::white);
    g.fillPath(outline);
    if (earned_)
        return;
    g.setColour(tileGrey);
    g.fillRoundedRectangle(tile.reduced(border), cornerRadius - border);
    const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    auto& bundle = AssetBundle::shared();
    const auto note = bundle.logicalBounds(noteKey);
    g.drawImage(bundle.getImage(noteKey, scale), note.withCentre(tile.getCentre()), juce::RectanglePlacement::centred);
}

void ChapterDrumHeadWidget::paintOverChildren(juce::Graphics& g)
{
    if (!earned_)
        return;
    // The cover's own corners are tighter than the tile's: the border rounds them off.
    const auto tile = tileBounds();
    juce::Path ring;
    ring.addRoundedRectangle(tile, cornerRadius);
    ring.addRoundedRectangle(tile.reduced(border), cornerRadius - border);
    ring.setUsingNonZeroWinding(false);
    g.setColour(Theme::white);
    g.fillPath(ring);
}

}  // namespace kelvanto
