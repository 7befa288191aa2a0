/*
 * Draws a rounded cover tile, and a second component that turns from one state of that tile to the
 * other as if it were a card in space. The plain tile paints its shadow and white base first, then
 * either the grey face with the note or, over its cover child, a white ring. The turning component
 * holds a tile of each state as hidden children and paints whichever one the clock selects,
 * directly at rest and column by column in mid-turn.
 */
#include "widgets/rewards/chapter_drum_head_widget.h"

#include "utils/images/asset_bundle.h"
#include "utils/styles/theme.h"
#include "runtime/Task.h"
#include "widgets/cover_art_image.h"

namespace kelvanto {

namespace {

constexpr const char* noteKey = "assets/images/courses/music-note.png";

}  // namespace

ChapterDrumHeadWidget::ChapterDrumHeadWidget(std::string url, bool earned)
    : url_(std::move(url)),
      earned_(earned),
      shadow_({{juce::Colours::black.withAlpha(0.16f), {0.0f, 4.0f}, 10}})
{
    setInterceptsMouseClicks(false, false);
    if (earned_) {
        cover_ = std::make_unique<CoverArtImage>(url_);
        addAndMakeVisible(*cover_);
    }
}

ChapterDrumHeadWidget::~ChapterDrumHeadWidget() = default;

// The side is the smallest of the width, the height and 100: a view of 80 x 120 gets an 80 square
// starting 20 down.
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
    // Painted before the white base, which then covers the part of the shadow under the tile.
    shadow_.paint(g, outline);
    g.setColour(Theme::white);
    g.fillPath(outline);
    // An earned tile's face is its cover child, which is painted after this method;
    // paintOverChildren adds the border.
    if (earned_)
        return;
    g.setColour(tileGrey);
    // An inner radius of 16 - 3 = 13 keeps the border equally wide around the corners.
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
    // With the even-odd rule the inner rectangle becomes a hole, so only the 3 wide band between
    // the two outlines is filled.
    ring.setUsingNonZeroWinding(false);
    g.setColour(Theme::white);
    g.fillPath(ring);
}

// ---- AnimatedChapterDrumHeadWidget ----

AnimatedChapterDrumHeadWidget::AnimatedChapterDrumHeadWidget(std::string url, bool earned)
    : AnimatedChapterDrumHeadWidget(std::move(url), earned, runtime::taskScheduler())
{
}

AnimatedChapterDrumHeadWidget::AnimatedChapterDrumHeadWidget(std::string url, bool earned, runtime::Scheduler& scheduler)
    : earned_(earned),
      opposite_(url, !earned),
      own_(url, earned),
      clock_(scheduler, turnDuration)
{
    setInterceptsMouseClicks(false, false);
    // The tiles are drawn through this view, never on their own; their covers load meanwhile.
    addChildComponent(opposite_);
    addChildComponent(own_);
    listening_ = clock_.addListener([this] { repaint(); });
    if (earned_)
        start_ = scheduler.postAfter(startDelay, [this] { clock_.forward(); });
}

AnimatedChapterDrumHeadWidget::~AnimatedChapterDrumHeadWidget()
{
    // The delayed start captures this, so it must not fire after the view is gone.
    start_.cancel();
}

const ChapterDrumHeadWidget& AnimatedChapterDrumHeadWidget::shownTile() const
{
    // The tiles are swapped at a quarter turn in space, when the face is edge-on and the change
    // does not show.
    return turn() < 0.5 ? opposite_ : own_;
}

std::pair<double, double> AnimatedChapterDrumHeadWidget::projectedColumn(double x, double width, double turn)
{
    // The first half turns the front away, the second brings the other face in: each face is
    // seen the right way round.
    const double angle = (turn < 0.5 ? turn : turn - 1.0) * juce::MathConstants<double>::pi;
    const double fromAxis = x - width / 2.0;
    // The column swings away from the viewer (depth -x sin a) and is seen through a perspective
    // whose depth term is `depth`.
    const double w = 1.0 - depth * fromAxis * std::sin(angle);
    // For a width of 100 at turn 0.25, x = 100 lands near 88.1 with its height scaled by about
    // 1.08, and x = 0 lands near 17.0 scaled by about 0.93. w stays positive only for widths below
    // 1000, as 0.002 * 500 = 1.
    return {width / 2.0 + fromAxis * std::cos(angle) / w, 1.0 / w};
}

void AnimatedChapterDrumHeadWidget::resized()
{
    opposite_.setBounds(getLocalBounds());
    own_.setBounds(getLocalBounds());
}

void AnimatedChapterDrumHeadWidget::paint(juce::Graphics& g)
{
    const auto& tile = shownTile();
    const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    auto& mutableTile = const_cast<ChapterDrumHeadWidget&>(tile);
    // At either end no projection is needed, so the tile paints itself without going through a
    // picture.
    if (turn() == 0.0 || turn() == 1.0) {
        mutableTile.paintEntireComponent(g, true);
        return;
    }
    // Mid-turn: the tile's picture in columns, each placed and scaled by the projection.
    const auto picture = mutableTile.createComponentSnapshot(tile.getLocalBounds(), true, scale);
    const float height = static_cast<float>(getHeight());
    const int columns = getWidth();
    for (int column = 0; column < columns; ++column) {
        // Neighbouring columns share an edge, as the right of one is computed like the left of the
        // next.
        const auto [left, leftScale] = projectedColumn(column, columns, turn());
        const auto [right, rightScale] = projectedColumn(column + 1, columns, turn());
        const float x0 = static_cast<float>(std::min(left, right));
        // At least one pixel, so that columns squeezed near the edge-on position still draw.
        const float width = std::max(1.0f, static_cast<float>(std::abs(right - left)));
        const float columnHeight = height * static_cast<float>((leftScale + rightScale) / 2.0);
        // The source strip is in picture pixels: at a scale of 2, column 30 reads the two pixels
        // from 60 on.
        g.drawImage(picture, juce::roundToInt(x0), juce::roundToInt((height - columnHeight) / 2.0f),
                    juce::roundToInt(std::ceil(width)), juce::roundToInt(columnHeight), juce::roundToInt(column * scale), 0,
                    std::max(1, juce::roundToInt(scale)), picture.getHeight());
    }
}

}  // namespace kelvanto
