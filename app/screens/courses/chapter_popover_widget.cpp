/*
 * Lays out a chapter's popover as a title row, a level switch and a pager with one page per level,
 * inside a viewport below the bubble's arrow. The level can change from two sides: the switch
 * calls selectLevel, which slides the pager, and a finished swipe calls pageShown, which only
 * updates the switch. Both write the index to the shared selection, which also decides the page
 * shown first. The pages are built from chapter_ and are built again when a tap on an unlock
 * notice changes it.
 */
#include "screens/courses/chapter_popover_widget.h"

#include "models/classes/course_progression.h"
#include "runtime/Curves.h"
#include "screens/courses/chapter_info_screen.h"
#include "screens/courses/chapter_level_widget.h"
#include "services/analytics/analytics_controller.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/image_button.h"
#include "widgets/kelvanto_switch.h"
#include "widgets/marquee_widget.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {

namespace {

constexpr int pageCount = 3;
constexpr float infoIconSize = 24.0f;
constexpr int infoButtonSize = 56;  // the icon with 16 points around it
constexpr int dragThreshold = 8;
// A swipe past this share of a page moves to the next one.
constexpr double pageTurnShare = 0.2;

// The cast relies on the levels being numbered in the order of the pages and of the switch's
// labels, starting at 0.
ChapterLevel levelAt(int index)
{
    return static_cast<ChapterLevel>(std::clamp(index, 0, pageCount - 1));
}

// The song title on one line, as wide as it is.
class TitleLabel : public juce::Component {
public:
    explicit TitleLabel(juce::String text)
        : text_(std::move(text))
    {
        setInterceptsMouseClicks(false, false);
        const auto style = text_themes::textTheme.subtitle2.withColour(Theme::titleGrey);
        setSize(juce::roundToInt(style.font().getStringWidthFloat(text_)) + 2, ChapterPopoverWidget::titleHeight);
    }
    void paint(juce::Graphics& g) override
    {
        drawStyledLine(g, text_, text_themes::textTheme.subtitle2.withColour(Theme::titleGrey), getLocalBounds().toFloat(),
                       juce::Justification::centred);
    }

private:
    juce::String text_;
};

}  // namespace

// The three level pages side by side; a horizontal drag swipes between them.
class ChapterPopoverWidget::Pager : public juce::Component {
public:
    // slide_ holds the pager's position in pages, from 0 to 2 with fractions between two pages;
    // its listener lays the pages out again whenever it changes.
    Pager(ChapterPopoverWidget& owner, runtime::Scheduler& scheduler)
        : owner_(owner),
          slide_(scheduler, slideDuration, 0.0, 0.0, pageCount - 1.0),
          drag_(*this)
    {
        listening_ = slide_.addListener([this] { layoutPages(); });
        // The pages' own buttons take the clicks; the drag is watched over all of them.
        addMouseListener(&drag_, true);
    }
    // The listener is a member of the pager, so it is unregistered before it is destroyed.
    ~Pager() override { removeMouseListener(&drag_); }

    void setPage(int index, std::unique_ptr<juce::Component> page)
    {
        // Assigning over a filled slot deletes the page that was there, so this must not run from
        // inside a callback of that page.
        auto& slot = pages_[static_cast<std::size_t>(index)];
        slot = std::move(page);
        addAndMakeVisible(*slot);
        layoutPages();
    }
    juce::Component& page(int index) const { return *pages_[static_cast<std::size_t>(index)]; }
    double position() const { return slide_.value(); }
    void jumpTo(int index) { slide_.setValue(index); }
    // Does not call pageShown, so selectLevel can use it without being called back.
    void slideTo(int index) { slide_.animateTo(index, slideDuration, runtime::Curves::easeOut); }

    void resized() override { layoutPages(); }

private:
    void layoutPages()
    {
        for (int i = 0; i < pageCount; ++i)
            if (auto& page = pages_[static_cast<std::size_t>(i)])
                page->setBounds(juce::roundToInt((i - slide_.value()) * getWidth()), 0, getWidth(), getHeight());
    }

    // Forwards the mouse over the pages and their children to the pager.
    struct DragListener : juce::MouseListener {
        explicit DragListener(Pager& pager)
            : pager_(pager)
        {
        }
        void mouseDown(const juce::MouseEvent& event) override { pager_.dragStarted(event); }
        void mouseDrag(const juce::MouseEvent& event) override { pager_.dragged(event); }
        void mouseUp(const juce::MouseEvent& event) override { pager_.dragEnded(event); }
        Pager& pager_;
    };

    void dragStarted(const juce::MouseEvent&)
    {
        // Can be fractional when the press interrupts a slide, so dragEnded rounds it to find the
        // page it counts from.
        dragStart_ = slide_.value();
        dragging_ = false;
    }
    void dragged(const juce::MouseEvent& event)
    {
        // Events come from whichever child was pressed, so they are converted to the pager's
        // coordinates first.
        const int dx = event.getEventRelativeTo(this).getDistanceFromDragStartX();
        // Moves under 8 points leave the pages still, so a slightly shaky tap is no swipe. Once
        // dragging has begun the threshold no longer applies, and the page follows the mouse back
        // to its start.
        if (!dragging_ && std::abs(dx) < dragThreshold)
            return;
        dragging_ = true;
        // Dragging left raises the position: at a width of 300, 90 points left from page 0 gives
        // 0.3. The clamp stops the drag at the first and last page, and the floor of 1 avoids
        // dividing by zero.
        slide_.setValue(std::clamp(dragStart_ - static_cast<double>(dx) / std::max(1, getWidth()), 0.0, pageCount - 1.0));
    }
    void dragEnded(const juce::MouseEvent&)
    {
        if (!dragging_)
            return;
        dragging_ = false;
        const double moved = slide_.value() - dragStart_;
        const double from = std::round(dragStart_);
        // From page 0, a drag to 0.3 passes the 0.2 share and turns to page 1, while one to 0.15
        // slides back. A swipe turns one page at most, however far it went.
        const double target = moved > pageTurnShare ? from + 1.0 : moved < -pageTurnShare ? from - 1.0 : from;
        const int index = static_cast<int>(std::clamp(target, 0.0, pageCount - 1.0));
        slideTo(index);
        owner_.pageShown(index);
    }

    ChapterPopoverWidget& owner_;
    runtime::AnimationController slide_;
    runtime::Subscription listening_;
    DragListener drag_;
    std::array<std::unique_ptr<juce::Component>, pageCount> pages_;
    double dragStart_ = 0.0;
    bool dragging_ = false;
};

// The scrolled column: title row, switch, pages.
class ChapterPopoverWidget::Column : public juce::Component {
public:
    explicit Column(ChapterPopoverWidget& owner)
        : owner_(owner)
    {
    }
    // Places views that the popover owns, so title, info button, switch and pager must all exist
    // before the column first gets a size.
    void resized() override
    {
        const int width = getWidth();
        int y = 0;
        owner_.info_->setBounds(width - infoButtonSize, y + (titleHeight - infoButtonSize) / 2, infoButtonSize, infoButtonSize);
        // The same space is kept free on both sides, so the title stays centred although only the
        // right side has a button.
        owner_.title_->setBounds(spacerWidth, y, std::max(1, width - 2 * spacerWidth), titleHeight);
        y += titleHeight;
        owner_.switch_->setBounds(switchInset, y, std::max(1, width - 2 * switchInset),
                                  static_cast<int>(KelvantoSwitch::trackHeight));
        y += static_cast<int>(KelvantoSwitch::trackHeight) + gap;
        owner_.pager_->setBounds(0, y, width, pagesHeight);
    }

private:
    ChapterPopoverWidget& owner_;
};

// Adds up the same rows as Column::resized, plus the arrow above and a gap below; a change to the
// rows has to be made in both places.
int ChapterPopoverWidget::preferredHeight()
{
    return arrowHeight + titleHeight + static_cast<int>(KelvantoSwitch::trackHeight) + gap + pagesHeight + gap;
}

ChapterPopoverWidget::ChapterPopoverWidget(Course course, Chapter chapter, std::size_t chapterIndex, ChapterServices services,
                                           std::shared_ptr<LevelSelection> selection)
    : ChapterPopoverWidget(std::move(course), std::move(chapter), chapterIndex, std::move(services), std::move(selection),
                           runtime::taskScheduler())
{
}

ChapterPopoverWidget::ChapterPopoverWidget(Course course, Chapter chapter, std::size_t chapterIndex, ChapterServices services,
                                           std::shared_ptr<LevelSelection> selection, runtime::Scheduler& scheduler)
    : course_(std::move(course)),
      chapter_(std::move(chapter)),
      chapterIndex_(chapterIndex),
      services_(std::move(services)),
      selection_(selection ? std::move(selection) : std::make_shared<LevelSelection>()),
      scheduler_(scheduler),
      bubble_(static_cast<int>(chapterIndex))
{
    column_ = std::make_unique<Column>(*this);
    title_ = std::make_unique<MarqueeWidget>(std::make_unique<TitleLabel>(juce::String(chapter_.songTitle)));
    column_->addAndMakeVisible(*title_);
    info_ = std::make_unique<ImageButton>(
        infoButtonKey, juce::Rectangle<float>(infoIconSize, infoIconSize), [this] { static_cast<void>(showInfo()); },
        "Chapter information");
    column_->addAndMakeVisible(*info_);
    switch_ = std::make_unique<KelvantoSwitch>(
        juce::StringArray{"Basic", "Moderate", "Challenging"}, selectedLevelIndex(), [this](int index) { selectLevel(index); },
        scheduler_);
    column_->addAndMakeVisible(*switch_);
    pager_ = std::make_unique<Pager>(*this, scheduler_);
    column_->addAndMakeVisible(*pager_);
    // Needs the pager made above. The jump that follows sets the position without animation, so
    // the popover opens directly on the selected level.
    buildPages();
    pager_->jumpTo(selectedLevelIndex());

    viewport_ = std::make_unique<juce::Viewport>();
    viewport_->setScrollBarsShown(false, false);
    // Leaves drags to the pager, which would otherwise compete with the viewport for them.
    viewport_->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);
    // The false keeps ownership with column_; the viewport would otherwise delete the column as
    // well.
    viewport_->setViewedComponent(column_.get(), false);
    addAndMakeVisible(*viewport_);
    // Comes last because it triggers resized, which needs the viewport, the column and the
    // column's children.
    setSize(375 - 32, preferredHeight());
}

ChapterPopoverWidget::~ChapterPopoverWidget()
{
    viewport_->setViewedComponent(nullptr, false);
}

// Decides afresh from chapter_ for each level whether its page is open or locked, and replaces
// whatever pages the pager holds.
void ChapterPopoverWidget::buildPages()
{
    for (int i = 0; i < pageCount; ++i) {
        const auto level = levelAt(i);
        std::unique_ptr<juce::Component> page;
        if (isLevelOpen(chapter_, level))
            page = std::make_unique<ChapterLevelWidget>(course_, chapter_, level, services_);
        else
            page = std::make_unique<ChapterLevelLockedWidget>(level, isLevelRecentlyUnlocked(chapter_, level),
                                                              [this, level] { unlockedPressed(level); });
        pager_->setPage(i, std::move(page));
    }
}

juce::Component& ChapterPopoverWidget::page(int index) const
{
    return pager_->page(index);
}

double ChapterPopoverWidget::pagePosition() const
{
    return pager_->position();
}

void ChapterPopoverWidget::selectLevel(int index)
{
    index = std::clamp(index, 0, pageCount - 1);
    selection_->selectedLevelIndex = index;
    switch_->setSelectedIndex(index);
    pager_->slideTo(index);
}

// Called by the pager after it has started its own slide, so unlike selectLevel it must not start
// another.
void ChapterPopoverWidget::pageShown(int index)
{
    index = std::clamp(index, 0, pageCount - 1);
    selection_->selectedLevelIndex = index;
    switch_->setSelectedIndex(index);
}

// infoOpen_ stays set until the push has finished, so further taps do not stack a second sheet.
// After the await the popover may be gone and is reached only through the SafePointer.
runtime::Task<void> ChapterPopoverWidget::showInfo()
{
    if (infoOpen_)
        co_return;
    infoOpen_ = true;
    const juce::Component::SafePointer<ChapterPopoverWidget> popover(this);
    analytics::AnalyticsController::instance().songInfoTapped(course_.title, chapter_.level, chapter_.songTitle);
    const auto cover = services_.coverArtUrl ? services_.coverArtUrl(chapter_) : std::string();
    try {
        co_await KelvantoNavigator::push(*this, std::make_unique<ChapterInfoScreen>(chapter_, chapterIndex_, cover),
                                         PushOptions{.showFormSheetModal = true});
    } catch (...) {
        juce::Logger::writeToLog("Chapter information not shown: " +
                                 juce::String(runtime::describeFailure(std::current_exception())));
    }
    if (popover != nullptr)
        popover->infoOpen_ = false;
}

// Clears the level's notice in this popover's copy of the chapter. Basic has no such notice, so it
// returns without rebuilding or storing.
void ChapterPopoverWidget::unlockedPressed(ChapterLevel level)
{
    if (level == ChapterLevel::moderate)
        chapter_.recentlyUnlockedModerate = 0;
    else if (level == ChapterLevel::challenging)
        chapter_.recentlyUnlockedChallenging = 0;
    else
        return;
    // The notice's own tap is still running: the pages are made again after it.
    const juce::Component::SafePointer<ChapterPopoverWidget> popover(this);
    // The popover may close before the posted work runs, hence the check inside it.
    scheduler_.post([popover] {
        if (popover != nullptr)
            popover->buildPages();
    });
    // Called right away and not in the posted work, so the cleared notice is handed over even if
    // the popover closes first.
    if (services_.storeChapter)
        services_.storeChapter(chapter_);
}

void ChapterPopoverWidget::resized()
{
    viewport_->setBounds(getLocalBounds().withTrimmedTop(arrowHeight));
    // The column keeps its full height whatever the popover's size, so in a shorter popover the
    // viewport scrolls it.
    column_->setSize(std::max(1, viewport_->getMaximumVisibleWidth()), preferredHeight() - arrowHeight);
}

void ChapterPopoverWidget::paint(juce::Graphics& g)
{
    // Covers the whole component, including the arrow strip that the viewport leaves free.
    bubble_.paint(g, getLocalBounds().toFloat());
}

}  // namespace kelvanto
