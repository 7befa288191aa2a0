/*
 * Shows the drum kit presets as scrolling cards under a pinned bar and turns a tap into a pending
 * preset. Changes in the kit or sensor holder run rebuild(), which makes new cards when the list
 * differs and otherwise just repaints. Header, cards, panel and filler read one shared colour from
 * animatedColour(), which an animation moves when scrolling crosses a threshold. A second
 * animation carries the view back to the top when a pick starts a load. Sizes flow from resized()
 * through the viewport's width into layoutBody().
 */
#include "screens/drum_kit/drum_kit_grid_screen.h"

#include "screens/drum_kit/drum_kit_settings_screen.h"
#include "services/platform/platform_services.h"
#include "utils/images/asset_bundle.h"
#include "utils/platform/media_query_extension.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {
namespace {

constexpr int headerInset = 16;
constexpr int cardOuterMargin = 16;
constexpr int cardInnerMargin = 8;
constexpr int cardBottomMargin = 16;
constexpr float borderWidth = 0.5f;
constexpr int actionSize = 44;
constexpr int actionIconSize = 24;
const juce::Colour selectedBorder{Theme::accentRed};
const juce::Colour unselectedBorder{Theme::neutralGrey};
const juce::Colour unavailableCover = Theme::titleGrey.withAlpha(0.8f);

TextStyle headerTitleStyle()
{
    return text_themes::textTheme.subtitle1.withSize(text_themes::textTheme.subtitle1.size + 1.0f).withColour(Theme::titleGrey);
}
TextStyle headerCountStyle()
{
    return text_themes::textTheme.bodyText1;
}
TextStyle cardTitleStyle()
{
    return text_themes::textTheme.subtitle2.withColour(Theme::titleGrey);
}
TextStyle unavailableStyle()
{
    return text_themes::textTheme.bodyText1.withColour(juce::Colours::white);
}
TextStyle barTitleStyle()
{
    return text_themes::textTheme.headline5.withColour(Theme::titleGrey);
}

}  // namespace

// The page under the sheet host: the background, the panel behind the grid, the title bar and the
// scrolling grid.
class DrumKitGridScreen::Content : public juce::Component {
public:
    explicit Content(DrumKitGridScreen& screen)
        : screen_(screen)
    {
        // Opaque tells JUCE not to paint what lies behind, so paint() has to cover the whole area,
        // as its fillAll does.
        setOpaque(true);
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(Theme::pageBackground);
        g.setColour(screen_.animatedColour());
        // The panel starts at 72 while the unscrolled header starts at 56, right below the title
        // bar. Those 16 points keep the page background visible around the header's rounded top
        // corners.
        g.fillRect(getLocalBounds().withTrimmedTop(panelTop));
    }

private:
    DrumKitGridScreen& screen_;
};

// What scrolls: the header, the cards and the closing filler.
class DrumKitGridScreen::Body : public juce::Component {
public:
    explicit Body(DrumKitGridScreen& screen)
        : screen_(screen)
    {
    }
    void paint(juce::Graphics& g) override
    {
        g.setColour(screen_.animatedColour());
        // Just the last 100 points are filled. The body stays transparent elsewhere, and the panel
        // behind it shows between the cards.
        g.fillRect(getLocalBounds().withTop(getHeight() - fillerHeight));
    }

private:
    DrumKitGridScreen& screen_;
};

// The pinned bar: the title, and the settings action on the right.
class DrumKitGridScreen::TitleBar : public juce::Component {
public:
    explicit TitleBar(DrumKitGridScreen& screen)
        : screen_(screen)
    {
        setOpaque(true);
    }
    juce::Rectangle<int> actionBounds() const
    {
        // In a bar of 375 x 56 this is a 44-point square at x = 375 - 8 - 44 = 323 and y = 6. The
        // drawn icon is smaller, 24 points centred in it.
        return {getWidth() - headerInset / 2 - actionSize, (getHeight() - actionSize) / 2, actionSize, actionSize};
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(Theme::pageBackground);
        const auto action = actionBounds();
        // The action's width and margin, 60 points, are taken off both sides. The title thus stays
        // centred on the bar and clear of the action: 375 leaves 255.
        const auto titleArea = getLocalBounds().toFloat().reduced(static_cast<float>(action.getWidth() + headerInset), 0.0f);
        drawStyledLine(g, title, barTitleStyle(), titleArea, juce::Justification::centred);
        g.setOpacity(pressed_ ? 0.4f : 1.0f);
        g.drawImage(icon_, action.withSizeKeepingCentre(actionIconSize, actionIconSize).toFloat(),
                    juce::RectanglePlacement::centred);
    }
    void resized() override
    {
        // Fetched on resize rather than per paint, for the display's pixel ratio, with ratios
        // below 1 raised to 1.
        icon_ = AssetBundle::shared().getImage(settingsIconKey,
                                               static_cast<float>(juce::jmax(1.0, MediaQueryExtension::devicePixelRatio(this))));
    }
    void mouseDown(const juce::MouseEvent& event) override
    {
        pressed_ = actionBounds().contains(event.getPosition());
        repaint();
    }
    void mouseUp(const juce::MouseEvent& event) override
    {
        // A tap needs both press and release inside the action, so sliding off cancels it. The
        // pressed state is reset before the settings open, which keeps the icon from staying
        // dimmed.
        const bool tapped = pressed_ && actionBounds().contains(event.getPosition());
        pressed_ = false;
        repaint();
        if (tapped)
            screen_.openSettings();
    }

private:
    DrumKitGridScreen& screen_;
    juce::Image icon_;
    bool pressed_ = false;
};

juce::String DrumKitGridHeader::countText(size_t presetCount, bool electronicKitConnected)
{
    // A connected kit gives "1 drum kit" whatever the count; otherwise 0 reads "0 drum kits".
    if (electronicKitConnected || presetCount == 1)
        return "1 drum kit";
    return juce::String(static_cast<int>(presetCount)) + " drum kits";
}

void DrumKitGridHeader::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    juce::Path shape;
    // The flags round the top two corners and leave the bottom ones square, so the header runs
    // straight into the panel.
    shape.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerRadius, cornerRadius,
                              true, true, false, false);
    g.setColour(screen_.animatedColour());
    g.fillPath(shape);
    const auto text = bounds.reduced(static_cast<float>(headerInset), 0.0f);
    const auto& holders = screen_.holders();
    drawStyledLine(g, "Drum Kit Presets", headerTitleStyle(), text, juce::Justification::centredLeft);
    drawStyledLine(g, countText(holders.drumKits.drumKits().size(), holders.sensors.electronicDrumKitConnected()),
                   headerCountStyle(), text, juce::Justification::centredRight);
}

DrumKitGridItem::DrumKitGridItem(DrumKitGridScreen& screen, int index, DrumKit kit)
    : screen_(screen),
      index_(index),
      kit_(std::move(kit)),
      selectedShadow_({{juce::Colour(0x10000000), {0.0f, 8.0f}, 8}})
{
}

// A preset named "Jazz" is looked up as assets/SampleLibraries/Jazz/Jazz.png, so the name has to
// match both folder and file.
juce::String DrumKitGridItem::pictureKey(const juce::String& presetName)
{
    return "assets/SampleLibraries/" + presetName + "/" + presetName + ".png";
}

// Compares with the selected id, not the pending index: a tapped card gets its border once the
// holder's selection has changed.
bool DrumKitGridItem::isSelected() const
{
    return kit_.id == screen_.holders().drumKits.selectedDrumKitId();
}

bool DrumKitGridItem::isAvailable() const
{
    return index_ == 0 || !screen_.holders().sensors.electronicDrumKitConnected();
}

// The parity of the index stands for the left or right column of the two-column grid. The 8-point
// inner margins of two neighbours add up to the 16 points used at the outer edges, and both kinds
// of card lose 24 points of width.
juce::Rectangle<float> DrumKitGridItem::cardBounds() const
{
    const bool even = index_ % 2 == 0;
    return getLocalBounds()
        .withTrimmedLeft(even ? cardOuterMargin : cardInnerMargin)
        .withTrimmedRight(even ? cardInnerMargin : cardOuterMargin)
        .withTrimmedBottom(cardBottomMargin)
        .toFloat();
}

void DrumKitGridItem::resized()
{
    picture_ = AssetBundle::shared().getImage(pictureKey(kit_.name),
                                              static_cast<float>(juce::jmax(1.0, MediaQueryExtension::devicePixelRatio(this))));
}

void DrumKitGridItem::paint(juce::Graphics& g)
{
    const auto card = cardBounds();
    // Painted before the card's fill, which then covers the part of the shadow that lies under it.
    if (isSelected()) {
        juce::Path shape;
        shape.addRoundedRectangle(card, cornerRadius);
        selectedShadow_.paint(g, shape);
    }
    g.setColour(screen_.animatedColour());
    g.fillRoundedRectangle(card, cornerRadius);
    g.setColour(isSelected() ? selectedBorder : unselectedBorder);
    // The stroke is centred on its path, so moving the path in by half the width keeps the border
    // inside the card.
    g.drawRoundedRectangle(card.reduced(borderWidth / 2.0f), cornerRadius, borderWidth);

    auto content = card;
    // Top gap, bottom gap and title are cut away first and the picture gets the rest: a card 172
    // high leaves 172 - 24 - 29 - 24 = 95.
    content.removeFromTop(static_cast<float>(topGap));
    content.removeFromBottom(static_cast<float>(bottomGap));
    const auto titleArea = content.removeFromBottom(static_cast<float>(titleHeight));
    if (picture_.isValid() && !content.isEmpty()) {
        // The place on the card comes from the logical bounds and the scale from the pixel size,
        // so a 400-pixel image placed 100 points wide is scaled by 0.25.
        const auto logical = AssetBundle::shared().logicalBounds(pictureKey(kit_.name));
        const auto placed =
            juce::RectanglePlacement(juce::RectanglePlacement::centred).appliedTo(logical, content.reduced(8.0f, 0.0f));
        auto transform = juce::AffineTransform::scale(placed.getWidth() / static_cast<float>(picture_.getWidth()),
                                                      placed.getHeight() / static_cast<float>(picture_.getHeight()));
        // Mirroring about x = 0 moves the picture to the left of the origin, and the shift by its
        // width brings it back. At a width of 120, x = 30 becomes -30 and then 90.
        if (kit_.leftHanded == 1)
            transform = transform.followedBy(juce::AffineTransform::scale(-1.0f, 1.0f)).translated(placed.getWidth(), 0.0f);
        g.drawImageTransformed(picture_, transform.translated(placed.getX(), placed.getY()));
    }
    drawStyledLine(g, juce::String(kit_.name) + " Kit", cardTitleStyle(), titleArea, juce::Justification::centred);

    // Drawn last to lie over picture, title and border, which still show faintly through the
    // partly transparent cover.
    if (!isAvailable()) {
        g.setColour(unavailableCover);
        g.fillRoundedRectangle(card, cornerRadius);
        drawStyledLine(g, "Not available", unavailableStyle(), card, juce::Justification::centred);
    }
}

void DrumKitGridItem::mouseUp(const juce::MouseEvent& event)
{
    // Dragging also scrolls the grid, so a release after a drag must not pick a card. The margins
    // around the card do not react either.
    if (!isAvailable() || !cardBounds().contains(event.position) || event.mouseWasDraggedSinceMouseDown())
        return;
    screen_.drumKitItemTapped(index_);
}

namespace {

// Reports every change of the scroll position.
class GridViewport : public juce::Viewport {
public:
    std::function<void(double)> onScrolled;
    // The viewport calls this for moves made in code as well, so the animated return to the top
    // also passes through scrollOffsetChanged(). The area's top is the scroll offset.
    void visibleAreaChanged(const juce::Rectangle<int>& area) override
    {
        if (onScrolled)
            onScrolled(area.getY());
    }
};

}  // namespace

DrumKitGridScreen::DrumKitGridScreen(KitHolders holders)
    : holders_(holders),
      colour_(runtime::taskScheduler(), colourDuration),
      scroll_(runtime::taskScheduler(), scrollDuration)
{
    content_ = std::make_unique<Content>(*this);
    titleBar_ = std::make_unique<TitleBar>(*this);
    body_ = std::make_unique<Body>(*this);
    header_ = std::make_unique<DrumKitGridHeader>(*this);
    // Held by its concrete type until the callback is set, since the member is a plain
    // juce::Viewport without onScrolled.
    auto viewport = std::make_unique<GridViewport>();
    viewport->onScrolled = [this](double offset) { scrollOffsetChanged(offset); };
    viewport_ = std::move(viewport);
    // Hides both bars but still allows vertical scrolling without one; horizontal scrolling stays
    // off.
    viewport_->setScrollBarsShown(false, false, true, false);
    // Lets a mouse drag scroll the view, not just a touch.
    viewport_->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    // The false leaves ownership with body_, so the viewport does not delete it.
    viewport_->setViewedComponent(body_.get(), false);
    body_->addAndMakeVisible(*header_);
    content_->addAndMakeVisible(*viewport_);
    content_->addAndMakeVisible(*titleBar_);
    sheetHost_.addAndMakeVisible(*content_);
    sheetHost_.setContent(content_.get());
    addAndMakeVisible(sheetHost_);

    // Repainting the content also repaints the children on top of it, which is how header, cards
    // and filler follow the colour. The listeners come after the components because their
    // callbacks use them.
    colourListener_ = colour_.addListener([this] { content_->repaint(); });
    // Goes from the stored start to 0 as the value runs from 0 to 1: a start of 400 at value 0.25
    // gives 300.
    scrollListener_ =
        scroll_.addListener([this] { viewport_->setViewPosition(0, juce::roundToInt(scrollStart_ * (1.0 - scroll_.value()))); });
    drumKitListener_ = holders_.drumKits.addListener([this] { rebuild(); });
    sensorsListener_ = holders_.sensors.addListener([this] { rebuild(); });
    // Makes the first cards. The viewport still has no width here, so their layout waits for
    // resized().
    rebuild();
}

DrumKitGridScreen::~DrumKitGridScreen()
{
    abandonTasks();
    // body_ is declared after viewport_ and is destroyed before it, so it is detached first.
    viewport_->setViewedComponent(nullptr, false);
}

// Animation value 0 is the unscrolled colour, 1 the scrolled one, with a blend in between.
juce::Colour DrumKitGridScreen::animatedColour() const
{
    return unscrolledColour.interpolatedWith(scrolledColour, static_cast<float>(colour_.value()));
}

void DrumKitGridScreen::rebuild()
{
    const auto& kits = holders_.drumKits.drumKits();
    // The sizes are compared first, which keeps cards_[index] in range below. An equal list keeps
    // its cards and their loaded pictures; a new selection or sensor state needs no more than the
    // repaint.
    bool same = cards_.size() == kits.size();
    for (size_t index = 0; same && index < kits.size(); ++index)
        same = cards_[index]->kit() == kits[index];
    if (!same) {
        cards_.clear();
        for (size_t index = 0; index < kits.size(); ++index) {
            cards_.push_back(std::make_unique<DrumKitGridItem>(*this, static_cast<int>(index), kits[index]));
            body_->addAndMakeVisible(*cards_.back());
        }
        layoutBody();
    }
    content_->repaint();
}

void DrumKitGridScreen::layoutBody()
{
    const int width = viewport_->getWidth();
    if (width <= 0)
        return;
    // Rounding up keeps a cell at or below 187.5 points: 375 gives 2 columns of 187.5, and 400
    // gives 3 of about 133.
    const int columns = juce::jmax(1, static_cast<int>(std::ceil(static_cast<float>(width) / maximumCellWidth)));
    const float cell = static_cast<float>(width) / static_cast<float>(columns);
    header_->setBounds(0, 0, width, DrumKitGridHeader::height);
    for (size_t index = 0; index < cards_.size(); ++index) {
        const auto column = static_cast<int>(index) % columns;
        const auto row = static_cast<int>(index) / columns;
        cards_[index]->setBounds(
            juce::Rectangle<float>(cell * static_cast<float>(column),
                                   static_cast<float>(DrumKitGridHeader::height) + cell * static_cast<float>(row), cell, cell)
                .toNearestInt());
    }
    // Division rounded up, so a part-filled row counts. Three cards in 2 columns make 2 rows, and
    // at 375 wide the body is 72 + 375 + 100 = 547 high.
    const int rows = (static_cast<int>(cards_.size()) + columns - 1) / columns;
    body_->setSize(width, DrumKitGridHeader::height + juce::roundToInt(cell * static_cast<float>(rows)) + fillerHeight);
}

void DrumKitGridScreen::resized()
{
    sheetHost_.setBounds(getLocalBounds());
    content_->setBounds(getLocalBounds());
    titleBar_->setBounds(0, 0, getWidth(), titleBarHeight);
    viewport_->setBounds(getLocalBounds().withTrimmedTop(titleBarHeight));
    // Has to follow the viewport's setBounds, because the columns are worked out from its width.
    layoutBody();
}

void DrumKitGridScreen::scrollOffsetChanged(double offset)
{
    // An offset of exactly 314 counts as past. Returning while the side is unchanged starts the
    // animation once per crossing instead of on each scroll step.
    const bool past = offset >= colourSwitchOffset;
    if (past == scrolledPast_)
        return;
    scrolledPast_ = past;
    if (past)
        colour_.forward();
    else
        colour_.reverse();
}

void DrumKitGridScreen::scrollToTop()
{
    // The start is stored before the value is reset, as the scroll listener multiplies by it. At
    // value 0 the listener then yields the current position, so the view does not jump. At the top
    // there is nothing to animate.
    scrollStart_ = viewport_->getViewPositionY();
    if (scrollStart_ <= 0.0)
        return;
    scroll_.setValue(0.0);
    scroll_.animateTo(1.0, scrollDuration, runtime::Curves::easeIn);
}

void DrumKitGridScreen::drumKitItemTapped(int index)
{
    auto& drumKits = holders_.drumKits;
    // Tapping the pending preset again does nothing and is not counted.
    if (drumKits.pendingPresetIndex() == index)
        return;
    drumKits.setPendingPresetIndex(index);
    // While the selection is not in the loaded state the new index is still recorded, but no
    // further load is started: a tap on 2 during the load of 1 just changes the pending index to
    // 2.
    if (drumKits.drumKitSelection() == DrumKitSelection::loaded) {
        scrollToTop();
        drumKits.willLoadDrumKit();
    }
    // Posted so that the preference is written outside the tap handling. countPick() is static and
    // needs no screen to be alive.
    runtime::taskScheduler().post([] { countPick(); });
}

void DrumKitGridScreen::countPick()
{
    auto& preferences = platform::platformServices().preferences;
    // A missing entry counts as 0, so the first pick stores 1.
    const auto count = preferences.getInt(changedCountKey).value_or(0);
    (void)preferences.setInt(changedCountKey, count + 1);
}

void DrumKitGridScreen::openSettings()
{
    // Opened from inside the grid's sheet host, which the sheet pushes back.
    (void)KelvantoNavigator::push(*content_, std::make_unique<DrumKitSettingsScreen>(holders_),
                                  {.showFormSheetModal = true, .showModal = true});
}

}  // namespace kelvanto
