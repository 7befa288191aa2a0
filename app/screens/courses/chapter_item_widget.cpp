/*
 * Draws one chapter of the course map: a details panel, a drum head and the path below them,
 * mirrored for even and odd items. The item's update method works out the locked state from the
 * previous chapter and decides which animation the item takes part in. One controller drives the
 * path and the other the change from locked to open, and their listeners push the values into the
 * views. The drum head is owned by the item but is a child of the item's parent, so it has to be
 * placed separately whenever the item moves or is resized.
 */
#include "screens/courses/chapter_item_widget.h"

#include "models/classes/course_progression.h"
#include "runtime/Curves.h"
#include "screens/courses/chapter_path_painter.h"
#include "services/api/api_client.h"
#include "utils/images/asset_bundle.h"
#include "utils/platform/media_query_extension.h"
#include "utils/styles/clamped_text.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/rewards/drum_head_widget.h"

namespace kelvanto {

namespace {

constexpr const char* rodKey = "assets/images/courses/tension-rod.png";

}  // namespace

// ---- ChapterItemDetailsWidget ----

ChapterItemDetailsWidget::ChapterItemDetailsWidget(bool isEven, Chapter chapter, bool locked, std::optional<double> unlockValue)
    : isEven_(isEven),
      chapter_(std::move(chapter)),
      locked_(locked),
      unlockValue_(unlockValue)
{
    // Clicks pass through to the item, whose mouseUp handles the tap.
    setInterceptsMouseClicks(false, false);
}

void ChapterItemDetailsWidget::update(Chapter chapter, bool locked, std::optional<double> unlockValue)
{
    chapter_ = std::move(chapter);
    locked_ = locked;
    unlockValue_ = unlockValue;
    // The title is wrapped in resized, so new text needs this call even when the bounds stay the
    // same.
    resized();
    repaint();
}

juce::Rectangle<float> ChapterItemDetailsWidget::contentBounds() const
{
    const auto panel = panelBounds().reduced(16.0f, 10.0f);
    // Clear of the drum head's round side, which reaches into the panel.
    return isEven_ ? panel.withTrimmedLeft(40.0f) : panel.withTrimmedRight(40.0f);
}

void ChapterItemDetailsWidget::resized()
{
    const auto justification = isEven_ ? juce::Justification::topRight : juce::Justification::topLeft;
    title_ = clampedText(chapter_.title, text_themes::textTheme.bodyText2.withColour(Theme::bodyGrey),
                         std::max(1.0f, contentBounds().getWidth()), 2, justification);
}

juce::Colour ChapterItemDetailsWidget::tint() const
{
    // An unlock value takes precedence over the locked flag: at 0 the panel still has the locked
    // tint although the chapter may already be open, and at 0.25 it is a quarter of the way to the
    // open one. The clamp keeps values outside 0 to 1 from going past either colour.
    if (unlockValue_)
        return lockedTint.interpolatedWith(openTint, static_cast<float>(std::clamp(*unlockValue_, 0.0, 1.0)));
    return locked_ ? lockedTint : openTint;
}

juce::Rectangle<float> ChapterItemDetailsWidget::panelBounds() const
{
    auto area = getLocalBounds().toFloat().reduced(0.0f, 6.0f);
    return isEven_ ? area.withTrimmedLeft(drumHeadSpace) : area.withTrimmedRight(drumHeadSpace);
}

void ChapterItemDetailsWidget::paint(juce::Graphics& g)
{
    const auto panel = panelBounds();
    const auto colour = tint();
    // Full tint at the side away from the drum head, fading out toward it.
    const float farX = isEven_ ? panel.getRight() : panel.getX();
    const float nearX = isEven_ ? panel.getX() : panel.getRight();
    // Both points have y 0, so the colour changes along x alone.
    g.setGradientFill(juce::ColourGradient(colour, farX, 0.0f, colour.withAlpha(0.0f), nearX, 0.0f, false));
    g.fillRoundedRectangle(panel, cornerRadius);

    const auto content = contentBounds();
    const auto justification = isEven_ ? juce::Justification::right : juce::Justification::left;
    const auto songStyle = text_themes::textTheme.subtitle1.withWeight(600).withColour(Theme::titleGrey);
    const auto rodStyle = text_themes::textTheme.caption.withColour(Theme::bodyGrey);

    float y = content.getY();
    const float songHeight = songStyle.lineHeightInPoints();
    drawStyledLine(g, chapter_.songTitle, songStyle, {content.getX(), y, content.getWidth(), songHeight},
                   justification | juce::Justification::verticallyCentred);
    y += songHeight + 2.0f;
    title_.draw(g, {content.getX(), y});
    y += title_.height() + 4.0f;

    const juce::String rods(chapterTensionRodsText(chapter_));
    const float iconSize = 16.0f;
    const float textWidth = rodStyle.font().getStringWidthFloat(rods) + 1.0f;
    const float rowWidth = iconSize + 4.0f + textWidth;
    // For an even item the row ends at the content's right edge: with a text width of 41 the row
    // is 61 wide, so an edge at 334 puts the icon at 273 and the text from 293 to 334.
    const float rowX = isEven_ ? content.getRight() - rowWidth : content.getX();
    const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    g.drawImage(AssetBundle::shared().getImage(rodKey, scale), {rowX, y, iconSize, iconSize}, juce::RectanglePlacement::centred);
    drawStyledLine(g, rods, rodStyle, {rowX + iconSize + 4.0f, y, textWidth, iconSize}, juce::Justification::centredLeft);
}

// ---- ChapterItemWidget ----

DrumHeadWidget::Values ChapterItemWidget::drumHeadValues(const Chapter& chapter, bool locked, std::optional<double> unlockValue)
{
    // The rods shown are the basic and moderate ones added together, and none count as new here.
    // Designated initialisers must keep the order in which Values declares its fields.
    return {.width = drumHeadWidth,
            .height = drumHeadHeight,
            .newRods = 0,
            .earnedRods = chapter.earnedBasicTensionRods + chapter.earnedModerateTensionRods,
            .coverArtUrl = chapter.coverArt(ApiClient::instance().baseUrl()),
            .drumHeadEarned = chapter.earnedDrumHead == 1,
            .locked = locked,
            .unlockValue = unlockValue};
}

ChapterItemWidget::ChapterItemWidget(std::shared_ptr<const Chapter> previousChapter, std::shared_ptr<const Chapter> chapter,
                                     std::optional<std::size_t> unlockIndex, std::size_t index, OnTap onTap,
                                     runtime::Scheduler& scheduler)
    : index_(index),
      onTap_(std::move(onTap)),
      scheduler_(scheduler),
      pathController_(scheduler, pathDuration),
      lockedController_(scheduler, lockedDuration)
{
    // Built as unlocked for now; the update call at the end of the constructor sets the real
    // state. The chapter must not be null, while the previous chapter may be.
    details_ = std::make_unique<ChapterItemDetailsWidget>(isEven(), *chapter, false, std::nullopt);
    addAndMakeVisible(*details_);
    // The drum head is taller than the item and grows while it unlocks: it lives in the map beside
    // the item (see parentHierarchyChanged), where it may reach over the paths around it unclipped.
    drumHead_ = std::make_unique<DrumHeadWidget>(drumHeadValues(*chapter, false, std::nullopt), scheduler);
    // The tag the reward dialog's picture carries too.
    drumHead_->setComponentID("drum-head-" + juce::String(static_cast<juce::int64>(index)));
    path_ = std::make_unique<ChapterPathPainter>(isEven(), 0.0);
    addAndMakeVisible(*path_);
    pathListening_ = pathController_.addListener([this] { path_->setProgress(pathController_.value()); });
    lockedListening_ = lockedController_.addListener([this] { refreshViews(); });
    // Comes last because it uses the details, the drum head and the path created above.
    update(std::move(previousChapter), std::move(chapter), unlockIndex);
}

ChapterItemWidget::~ChapterItemWidget()
{
    lockedStart_.cancel();
}

std::optional<double> ChapterItemWidget::unlockValue() const
{
    // True for the item right after the unlocking one. The test for index 0 comes first because 0
    // - 1 would wrap around to the largest std::size_t.
    if (unlockIndex_ && index_ > 0 && *unlockIndex_ == index_ - 1)
        return lockedController_.value();
    return std::nullopt;
}

void ChapterItemWidget::update(std::shared_ptr<const Chapter> previousChapter, std::shared_ptr<const Chapter> chapter,
                               std::optional<std::size_t> unlockIndex)
{
    previous_ = std::move(previousChapter);
    chapter_ = std::move(chapter);
    unlockIndex_ = unlockIndex;
    // An item without a previous chapter is never locked.
    locked_ = previous_ != nullptr && !opensNextChapter(*previous_);

    // With an unlock index of 2, item 2 animates its path, item 3 schedules its own change from
    // locked to open, and the others take their final path state at once. An empty index matches
    // no item.
    if (unlockIndex_ == index_) {
        pathController_.forward();
    } else {
        if (unlockIndex_ && index_ > 0 && *unlockIndex_ == index_ - 1) {
            // A repeated update replaces the pending start, so two of them do not run.
            lockedStart_.cancel();
            // The scheduled work is cancelled with the item, so it never reaches an item that is gone.
            lockedStart_ = scheduler_.postAfter(lockedDelay, [this] { lockedController_.forward(); });
        }
        // Set without animation: the path is full when this chapter opens the next one and empty
        // otherwise.
        pathController_.setValue(opensNextChapter(*chapter_) ? 1.0 : 0.0);
    }
    path_->setProgress(pathController_.value());
    refreshViews();
}

void ChapterItemWidget::refreshViews()
{
    // Also runs at each step of the unlock animation, through the listener on lockedController_.
    details_->update(*chapter_, locked_, unlockValue());
    drumHead_->update(drumHeadValues(*chapter_, locked_, unlockValue()));
}

juce::Rectangle<int> ChapterItemWidget::drumHeadBounds() const
{
    // Even items have the drum head on the left, odd ones on the right. The y is negative when the
    // drum head is taller than the item, which centres it with an equal overhang above and below.
    const int x = isEven() ? 0 : getWidth() - drumHeadWidth;
    return {x, (itemHeight - drumHeadHeight) / 2, drumHeadWidth, drumHeadHeight};
}

void ChapterItemWidget::resized()
{
    details_->setBounds(0, 0, getWidth(), itemHeight);
    path_->setBounds(0, itemHeight, getWidth(), pathHeight);
    placeDrumHead();
}

void ChapterItemWidget::moved()
{
    // The drum head is a sibling of the item, so it does not move along by itself.
    placeDrumHead();
}

void ChapterItemWidget::parentHierarchyChanged()
{
    auto* map = getParentComponent();
    // This callback also comes for changes further up the hierarchy, so the drum head is added
    // only when its parent is not yet the map.
    if (map != nullptr && drumHead_->getParentComponent() != map)
        map->addAndMakeVisible(*drumHead_);
    placeDrumHead();
}

void ChapterItemWidget::placeDrumHead()
{
    if (drumHead_->getParentComponent() != nullptr)
        drumHead_->setBounds(drumHeadBounds().expanded(drumHeadOverhang.x, drumHeadOverhang.y) + getPosition());
}

// A tap has to start and end above itemHeight, so a press on the path strip does not open the
// chapter, and neither does a drag.
void ChapterItemWidget::mouseUp(const juce::MouseEvent& event)
{
    // A locked chapter ignores taps.
    if (locked_ || event.mouseWasDraggedSinceMouseDown() || event.getPosition().y >= itemHeight ||
        event.getMouseDownY() >= itemHeight)
        return;
    if (onTap_)
        onTap_(index_);
}

}  // namespace kelvanto
