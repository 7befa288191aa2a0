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
#include "widgets/cover_art_image.h"

namespace kelvanto {

namespace {

constexpr const char* drumKey = "assets/images/courses/drum-head-big.png";
constexpr const char* shadowKey = "assets/images/courses/drum-head-big-shadow.png";
constexpr const char* lockKey = "assets/images/courses/course-lock.png";
constexpr const char* noteKey = "assets/images/courses/music-note.png";
constexpr const char* rodKey = "assets/images/courses/tension-rod.png";

// The drum's skin in the drum head's design space: the circle the skin mask leaves open.
const juce::Rectangle<float> skinArea{96.5f, 125.0f, 182.0f, 182.0f};
constexpr float lockScale = 0.85f;

// 0 to 1 and back to 0 as the unlock value runs from 0 to 1: the drum head grows and shrinks.
double foldedUnlock(double value) { return value > 0.5 ? 1.0 - value : value; }

}  // namespace

// ---- ChapterItemDetailsWidget ----

ChapterItemDetailsWidget::ChapterItemDetailsWidget(bool isEven, Chapter chapter, bool locked, std::optional<double> unlockValue)
    : isEven_(isEven), chapter_(std::move(chapter)), locked_(locked), unlockValue_(unlockValue)
{
    setInterceptsMouseClicks(false, false);
}

void ChapterItemDetailsWidget::update(Chapter chapter, bool locked, std::optional<double> unlockValue)
{
    chapter_ = std::move(chapter);
    locked_ = locked;
    unlockValue_ = unlockValue;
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
    title_ = clampedText(chapter_.title, text_themes::textTheme.bodyText2.withColour(Theme::bodyGrey), std::max(1.0f, contentBounds().getWidth()), 2,
                         justification);
}

juce::Colour ChapterItemDetailsWidget::tint() const
{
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
    const float rowX = isEven_ ? content.getRight() - rowWidth : content.getX();
    const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    g.drawImage(AssetBundle::shared().getImage(rodKey, scale), {rowX, y, iconSize, iconSize}, juce::RectanglePlacement::centred);
    drawStyledLine(g, rods, rodStyle, {rowX + iconSize + 4.0f, y, textWidth, iconSize}, juce::Justification::centredLeft);
}

// ---- ChapterDrumHeadView ----

ChapterDrumHeadView::ChapterDrumHeadView() { setInterceptsMouseClicks(false, false); }

ChapterDrumHeadView::~ChapterDrumHeadView() = default;

void ChapterDrumHeadView::update(const Chapter& chapter, bool locked, std::optional<double> unlockValue)
{
    locked_ = locked;
    unlockValue_ = unlockValue;
    earned_ = chapter.earnedDrumHead == 1;
    const auto url = chapter.coverArt(ApiClient::instance().baseUrl());
    if (earned_ && (!cover_ || url != coverUrl_)) {
        coverUrl_ = url;
        // The cover fills the skin's circle (the largest radius makes the rounded box a circle).
        cover_ = std::make_unique<NetworkImageView>(
            NetworkImageView::Style{.fit = NetworkImageView::Fit::cover, .placeholder = CoverArtImage::placeholderGrey, .cornerRadius = 1.0e4f});
        auto& api = ApiClient::instance();
        if (api.tokenHeaders())
            cover_->setSource(url, *api.tokenHeaders());
        addAndMakeVisible(*cover_);
    } else if (!earned_) {
        cover_.reset();
    }
    resized();
    repaint();
}

juce::AffineTransform ChapterDrumHeadView::designToLocal() const
{
    const float scale = static_cast<float>(ChapterItemWidget::drumHeadWidth) / designWidth;
    const float grow = 1.0f + 0.5f * static_cast<float>(foldedUnlock(unlockValue_.value_or(0.0)));
    const auto centre = getLocalBounds().toFloat().getCentre();
    return juce::AffineTransform::translation(-designWidth / 2.0f, -designHeight / 2.0f).scaled(scale * grow).translated(centre);
}

void ChapterDrumHeadView::resized()
{
    const float ratio = static_cast<float>(MediaQueryExtension::devicePixelRatio(this));
    if (ratio != drumScale_) {
        drumScale_ = ratio;
        drum_ = AssetBundle::shared().getImage(drumKey, ratio);
        greyDrum_ = drum_.createCopy();
        greyDrum_.desaturate();
    }
    if (cover_)
        cover_->setBounds(skinArea.transformedBy(designToLocal()).toNearestInt());
}

void ChapterDrumHeadView::paint(juce::Graphics& g)
{
    const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto toLocal = designToLocal();
    const juce::Rectangle<float> design(0.0f, 0.0f, designWidth, designHeight);
    const auto box = design.transformedBy(toLocal);
    auto& bundle = AssetBundle::shared();
    g.setOpacity(0.4f);
    g.drawImage(bundle.getImage(shadowKey, scale), box, juce::RectanglePlacement::stretchToFit);
    g.setOpacity(1.0f);
    const bool grey = locked_ || unlockValue_.has_value();
    g.drawImage(grey ? greyDrum_ : drum_, box, juce::RectanglePlacement::stretchToFit);

    if (!earned_) {
        const float fade = 1.0f - static_cast<float>(unlockValue_.value_or(0.0));
        g.setColour((grey ? lockedSkin : openSkin).withMultipliedAlpha(unlockValue_ ? fade : 1.0f));
        g.fillEllipse(skinArea.transformedBy(toLocal));
    }
    if (grey) {
        const auto lock = bundle.getImage(lockKey, scale);
        const float w = static_cast<float>(lock.getWidth()) / scale * lockScale;
        const float h = static_cast<float>(lock.getHeight()) / scale * lockScale;
        g.setOpacity(1.0f - static_cast<float>(unlockValue_.value_or(0.0)));
        g.drawImage(lock, juce::Rectangle<float>(172.0f, 200.0f, w, h).transformedBy(toLocal), juce::RectanglePlacement::stretchToFit);
    }
    if (!earned_ && (!locked_ || unlockValue_)) {
        const auto note = bundle.getImage(noteKey, scale);
        const float w = static_cast<float>(note.getWidth()) / scale;
        const float h = static_cast<float>(note.getHeight()) / scale;
        g.setOpacity(static_cast<float>(unlockValue_.value_or(1.0)));
        g.drawImage(note, juce::Rectangle<float>(160.0f, 197.0f, w, h).transformedBy(toLocal), juce::RectanglePlacement::stretchToFit);
    }
    g.setOpacity(1.0f);
}

// ---- ChapterItemWidget ----

ChapterItemWidget::ChapterItemWidget(std::shared_ptr<const Chapter> previousChapter, std::shared_ptr<const Chapter> chapter,
                                     std::optional<std::size_t> unlockIndex, std::size_t index, OnTap onTap, runtime::Scheduler& scheduler)
    : index_(index),
      onTap_(std::move(onTap)),
      scheduler_(scheduler),
      pathController_(scheduler, pathDuration),
      lockedController_(scheduler, lockedDuration)
{
    details_ = std::make_unique<ChapterItemDetailsWidget>(isEven(), *chapter, false, std::nullopt);
    addAndMakeVisible(*details_);
    // The drum head is taller than the item and grows while it unlocks: it lives in the map beside
    // the item (see parentHierarchyChanged), where it may reach over the paths around it unclipped.
    drumHead_ = std::make_unique<ChapterDrumHeadView>();
    path_ = std::make_unique<ChapterPathPainter>(isEven(), 0.0);
    addAndMakeVisible(*path_);
    pathListening_ = pathController_.addListener([this] { path_->setProgress(pathController_.value()); });
    lockedListening_ = lockedController_.addListener([this] { refreshViews(); });
    update(std::move(previousChapter), std::move(chapter), unlockIndex);
}

ChapterItemWidget::~ChapterItemWidget() { lockedStart_.cancel(); }

std::optional<double> ChapterItemWidget::unlockValue() const
{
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
    locked_ = previous_ != nullptr && !opensNextChapter(*previous_);

    if (unlockIndex_ == index_) {
        pathController_.forward();
    } else {
        if (unlockIndex_ && index_ > 0 && *unlockIndex_ == index_ - 1) {
            lockedStart_.cancel();
            // The scheduled work is cancelled with the item, so it never reaches an item that is gone.
            lockedStart_ = scheduler_.postAfter(lockedDelay, [this] { lockedController_.forward(); });
        }
        pathController_.setValue(opensNextChapter(*chapter_) ? 1.0 : 0.0);
    }
    path_->setProgress(pathController_.value());
    refreshViews();
}

void ChapterItemWidget::refreshViews()
{
    details_->update(*chapter_, locked_, unlockValue());
    drumHead_->update(*chapter_, locked_, unlockValue());
}

juce::Rectangle<int> ChapterItemWidget::drumHeadBounds() const
{
    const int x = isEven() ? 0 : getWidth() - drumHeadWidth;
    return {x, (itemHeight - drumHeadHeight) / 2, drumHeadWidth, drumHeadHeight};
}

void ChapterItemWidget::resized()
{
    details_->setBounds(0, 0, getWidth(), itemHeight);
    path_->setBounds(0, itemHeight, getWidth(), pathHeight);
    placeDrumHead();
}

void ChapterItemWidget::moved() { placeDrumHead(); }

void ChapterItemWidget::parentHierarchyChanged()
{
    auto* map = getParentComponent();
    if (map != nullptr && drumHead_->getParentComponent() != map)
        map->addAndMakeVisible(*drumHead_);
    placeDrumHead();
}

void ChapterItemWidget::placeDrumHead()
{
    if (drumHead_->getParentComponent() != nullptr)
        drumHead_->setBounds(drumHeadBounds().expanded(drumHeadOverhang.x, drumHeadOverhang.y) + getPosition());
}

void ChapterItemWidget::mouseUp(const juce::MouseEvent& event)
{
    // A locked chapter ignores taps.
    if (locked_ || event.mouseWasDraggedSinceMouseDown() || event.getPosition().y >= itemHeight || event.getMouseDownY() >= itemHeight)
        return;
    if (onTap_)
        onTap_(index_);
}

}  // namespace kelvanto
