/*
 * Builds a scrolling column of chapter items from the course model and runs the tap that ends in a
 * popover. Model changes go through modelChanged() to rebuild(), which matches the item widgets to
 * the chapter list, refreshes the header and calls layoutMap(). A tap goes from chapterTapped() to
 * showPopover(), which starts the scroll animation; its completion listener creates the popover
 * content, and updatePopoverLayer() fades it in. tapRunning_ covers the time from tap to popover,
 * isPopoverShown_ the time after it, and popoverIndex_ links the two.
 */
#include "screens/courses/course_detail_screen.h"

#include "runtime/Curves.h"
#include "screens/courses/chapter_item_widget.h"
#include "screens/courses/course_progress_widget.h"
#include "services/analytics/analytics_controller.h"
#include "state/course_model.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page_scaffold.h"
#include "widgets/rewards/drum_keys_widget.h"

namespace kelvanto {

namespace {

constexpr float sideInset = 16.0f;

}  // namespace

// The chapter count and the course's counters (without the keys), over a thin divider.
class CourseDetailScreen::Header : public juce::Component {
public:
    // The page creates its header in the constructor body, when course_ and model_ are already
    // set, because headerCourse() reads both.
    explicit Header(const CourseDetailScreen& page)
        : page_(page),
          progress_(page.headerCourse(), false)
    {
        addAndMakeVisible(progress_);
    }

    void update()
    {
        progress_.setCourse(page_.headerCourse());
        // Called by hand: new counter texts change the row's width, while the header's own bounds
        // stay the same and would trigger no layout.
        resized();
        repaint();
    }

    void resized() override
    {
        // The row is centred in its widget, so the 8 extra pixels leave 4 on each side, and the +
        // 4 below cancels the right one. With a header 400 wide and content of 120, the widget is
        // 128 wide at x 260, and the content ends at 384, which is sideInset from the edge.
        const int width = juce::roundToInt(progress_.contentWidth()) + 8;
        progress_.setBounds(getWidth() - static_cast<int>(sideInset) - width + 4, 0, width, getHeight() - 1);
    }

    void paint(juce::Graphics& g) override
    {
        drawStyledLine(g, page_.headerText(), text_themes::textTheme.subtitle1.withWeight(600).withColour(Theme::titleGrey),
                       {sideInset, 0.0f, static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight() - 1)},
                       juce::Justification::centredLeft);
        g.setColour(Theme::tabBarBorder);
        g.fillRect(0, getHeight() - 1, getWidth(), 1);
    }

    CourseProgressWidget& progress() { return progress_; }

private:
    const CourseDetailScreen& page_;
    CourseProgressWidget progress_;
};

// The scrolled map: the description, the chapter items, the space at the end.
class CourseDetailScreen::MapContent : public juce::Component {
public:
    explicit MapContent(const juce::String& description)
        : description_(description, text_themes::textTheme.bodyText2.withColour(Theme::bodyGrey))
    {
    }

    // Wraps the text for the given map width less both insets, and at least 1 so that a page
    // without a size still lays out. descriptionHeight() reports the result of the latest call.
    float layoutDescription(float width)
    {
        description_.layout(std::max(1.0f, width - 2.0f * sideInset));
        return description_.height();
    }
    float descriptionHeight() const { return description_.height(); }

    void paint(juce::Graphics& g) override { description_.draw(g, {sideInset, static_cast<float>(descriptionGap)}); }

private:
    StyledText description_;
};

// Over the whole page while the popover shows: a tap anywhere hides it.
class CourseDetailScreen::Catcher : public juce::Component {
public:
    explicit Catcher(CourseDetailScreen& page)
        : page_(page)
    {
    }
    void mouseUp(const juce::MouseEvent&) override { page_.hidePopover(); }
    // The empty body keeps wheel turns from being handed to the parent, as the base class would
    // do.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

private:
    CourseDetailScreen& page_;
};

CourseDetailScreen::CourseDetailScreen(Course course, CourseModel& model, Hooks hooks)
    : CourseDetailScreen(std::move(course), model, std::move(hooks), runtime::taskScheduler())
{
}

CourseDetailScreen::CourseDetailScreen(Course course, CourseModel& model, Hooks hooks, runtime::Scheduler& scheduler)
    : course_(std::move(course)),
      model_(model),
      hooks_(std::move(hooks)),
      scheduler_(scheduler),
      scroll_(scheduler, scrollDuration),
      popoverFade_(scheduler, popoverFadeDuration)
{
    auto body = std::make_unique<juce::Component>();
    header_ = std::make_unique<Header>(*this);
    body->addAndMakeVisible(*header_);
    viewport_ = std::make_unique<juce::Viewport>();
    viewport_->setScrollBarsShown(false, false, true, false);
    viewport_->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    content_ = std::make_unique<MapContent>(juce::String(course_.description));
    // The false leaves ownership of the content with this page; the viewport only shows it.
    viewport_->setViewedComponent(content_.get(), false);
    // The keys as the page received the course; they are not refreshed while it is open.
    footer_ = std::make_unique<DrumKeyBottomWidget>(course_.earnedDrumKeys, scheduler_);
    content_->addAndMakeVisible(*footer_);
    body->addAndMakeVisible(*viewport_);
    catcher_ = std::make_unique<Catcher>(*this);
    // Added hidden and after the viewport, so that once visible it lies over both the header and
    // the map.
    body->addChildComponent(*catcher_);
    popoverLayer_ = std::make_unique<juce::Component>();
    popoverLayer_->setAlpha(0.0f);
    // The layer stays visible at alpha 0, so it must let clicks through to the map until a popover
    // shows.
    popoverLayer_->setInterceptsMouseClicks(false, false);
    body->addAndMakeVisible(*popoverLayer_);

    PageScaffold::Options options;
    options.text = juce::String(course_.title);
    scaffold_ = std::make_unique<PageScaffold>(std::move(body), juce::String(course_.title), options);
    addAndMakeVisible(*scaffold_);

    // Moves the map linearly between the two stored positions; the easing is already in the value.
    // From 100 to 500, a value of 0.5 gives 300.
    scrollListening_ = scroll_.addListener(
        [this] { viewport_->setViewPosition(0, scrollFrom_ + juce::roundToInt((scrollTo_ - scrollFrom_) * scroll_.value())); });
    scrollStatusListening_ = scroll_.addStatusListener([this](runtime::AnimationStatus status) {
        // Only a completed run that showPopover() started counts; other status changes leave the
        // popover alone.
        if (status != runtime::AnimationStatus::completed || !tapRunning_)
            return;
        // Cleared before the checks below, so that a tap which ends without a popover does not
        // block later taps.
        tapRunning_ = false;
        // The chapter list may have become shorter while the scroll ran.
        if (popoverIndex_ >= items_.size() || !hooks_.popover)
            return;
        isPopoverShown_ = true;
        // The previous content is replaced here and not when it is hidden, so it is still there to
        // be seen during its fade-out.
        popoverContent_ = hooks_.popover(course_, model_.chapters()[popoverIndex_], popoverIndex_);
        if (popoverContent_)
            popoverLayer_->addAndMakeVisible(*popoverContent_);
        updatePopoverLayer();
    });
    fadeListening_ = popoverFade_.addListener([this] { popoverLayer_->setAlpha(static_cast<float>(popoverFade_.value())); });

    modelListening_ = model_.addListener([this] { modelChanged(); });
    rebuild();
}

CourseDetailScreen::~CourseDetailScreen()
{
    // The delayed work captures this page, so it must not run once the page is going.
    rewardStart_.cancel();
    // The items (and their drum heads) and the footer leave the map before it goes.
    items_.clear();
    footer_.reset();
}

juce::Component& CourseDetailScreen::map()
{
    return *content_;
}

juce::String CourseDetailScreen::headerText() const
{
    return chapterCountText(static_cast<std::int64_t>(model_.chapters().size()));
}

// Searches the model on each call, so the counters follow the catalogue, while the title and
// description stay those of course_.
Course CourseDetailScreen::headerCourse() const
{
    for (const auto& course : model_.courses())
        if (course.id == course_.id)
            return course;
    return course_;
}

void CourseDetailScreen::modelChanged()
{
    if (model_.takeSongEnded()) {
        // Restarts the delay: a second song end within 300 ms leaves one presentation pending,
        // counted from the later end.
        rewardStart_.cancel();
        rewardStart_ = scheduler_.postAfter(rewardDelay, [this] {
            if (hooks_.drawAchievements)
                hooks_.drawAchievements(*this, model_);
        });
    }
    // Runs at once in either case, so a delayed presentation finds items that already show the new
    // state.
    rebuild();
}

// Items are matched to chapters by position, not by id. Existing widgets are updated in place,
// missing ones are appended and surplus ones dropped, after which items_ has one entry per
// chapter.
void CourseDetailScreen::rebuild()
{
    const auto& chapters = model_.chapters();
    // This build still shows the animation of the chapter being opened; once the chapter after it
    // has its rods stored, later builds no longer do.
    const auto shownUnlock = unlockIndex_;
    // With 5 chapters and an unlock index of 1, chapter 2 decides whether the index is cleared. An
    // index of 4 has no chapter after it and stays set.
    if (unlockIndex_ && *unlockIndex_ + 1 < chapters.size() && opensNextChapter(*chapters[*unlockIndex_ + 1]))
        unlockIndex_.reset();

    // Only ever shrinks; growing here would add null pointers that the loop would then update.
    items_.resize(std::min(items_.size(), chapters.size()));
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        std::shared_ptr<const Chapter> previous = i > 0 ? chapters[i - 1] : nullptr;
        if (i < items_.size()) {
            items_[i]->update(previous, chapters[i], shownUnlock);
        } else {
            items_.push_back(std::make_unique<ChapterItemWidget>(
                previous, chapters[i], shownUnlock, i, [this](std::size_t index) { chapterTapped(index); }, scheduler_));
            content_->addAndMakeVisible(*items_.back());
        }
    }
    // The popover's chapter is gone from the list, so the popover goes too.
    if (popoverIndex_ >= items_.size() && isPopoverShown_)
        hidePopover();
    header_->update();
    layoutMap();
}

// layoutMap() places the items by the same sum plus drumHeadReach, so at this position the item's
// top lies exactly drumHeadReach below the top of the map. The two formulas must change together.
// The description height is that of the last layout.
int CourseDetailScreen::scrollTargetFor(std::size_t index) const
{
    // The item then sits just below the top of the map, its drum head's top rod in view.
    return static_cast<int>(index) * ChapterItemWidget::height + 2 * descriptionGap +
        juce::roundToInt(content_->descriptionHeight());
}

int CourseDetailScreen::scrollPosition() const
{
    return viewport_->getViewPositionY();
}

bool CourseDetailScreen::isMapScrollable() const
{
    return !isPopoverShown_;
}

// Stacks the description, the items and the footer from the top down, then sizes the content to
// fit. It must run again whenever the width, the number of items or the space at the end changes.
void CourseDetailScreen::layoutMap()
{
    const int width = std::max(1, viewport_->getMaximumVisibleWidth());
    // The first drum head's top rod stays clear of the description.
    const int top = 2 * descriptionGap + juce::roundToInt(content_->layoutDescription(static_cast<float>(width))) +
        ChapterItemWidget::drumHeadReach;
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i]->setBounds(0, top + static_cast<int>(i) * ChapterItemWidget::height, width, ChapterItemWidget::height);
    const int end = hasExtraBottomSpace_ ? extraBottomSpace : bottomSpace;
    int bottom = top + static_cast<int>(items_.size()) * ChapterItemWidget::height;
    // Without chapters the footer is hidden and takes no height, so the content ends after the
    // description and the end space.
    footer_->setVisible(!items_.empty());
    if (!items_.empty()) {
        const int footerWidth = std::max(1, width - 2 * static_cast<int>(sideInset));
        footer_->setBounds(static_cast<int>(sideInset), bottom, footerWidth, footer_->preferredHeight(footerWidth));
        bottom = footer_->getBottom();
    }
    content_->setSize(width, bottom + end);
}

void CourseDetailScreen::resized()
{
    // The scaffold goes first, since the body read below gets its size from it.
    scaffold_->setBounds(getLocalBounds());
    if (auto* body = viewport_->getParentComponent(); body != nullptr) {
        const auto area = body->getLocalBounds();
        header_->setBounds(area.withHeight(headerHeight));
        viewport_->setBounds(area.withTrimmedTop(headerHeight));
        catcher_->setBounds(area);
        updatePopoverLayer();
    }
    layoutMap();
}

// The page can only find its route once it hangs under a navigator, so the guard is set whenever
// its place in the component tree changes.
void CourseDetailScreen::parentHierarchyChanged()
{
    // Back navigation closes the popover first: one Escape never leaves the map as well.
    auto* navigator = Navigator::nearest(*this);
    auto* route = navigator != nullptr ? navigator->routeHolding(*this) : nullptr;
    if (route == nullptr)
        return;
    // The route keeps this guard and may outlive the page, hence the safe pointer. True lets the
    // route pop; false keeps it after the popover has been hidden instead.
    route->setPopGuard([page = juce::Component::SafePointer<CourseDetailScreen>(this)] {
        if (page == nullptr || !page->isPopoverShown_)
            return true;
        page->hidePopover();
        return false;
    });
}

void CourseDetailScreen::chapterTapped(std::size_t index)
{
    const auto& chapters = model_.chapters();
    // Checked before the model is touched, so an ignored tap does not change the current chapter.
    if (tapRunning_ || isPopoverShown_ || index >= chapters.size() || isChapterLocked(chapters, index))
        return;
    model_.selectChapter(chapters[index], index);
    showPopover(index);
}

// Checks only that the item exists; locked chapters and running taps are filtered in
// chapterTapped().
void CourseDetailScreen::showPopover(std::size_t index)
{
    if (index >= items_.size())
        return;
    tapRunning_ = true;
    analytics::AnalyticsController::instance().chapterTapped(course_.title, static_cast<std::int64_t>(index));
    // Comes before the scroll because the viewport limits its position to the content's height:
    // without the longer end the last chapters could not reach the top.
    setHasExtraBottomSpace(true);
    popoverIndex_ = index;
    scrollFrom_ = viewport_->getViewPositionY();
    scrollTo_ = scrollTargetFor(index);
    // Both ends are stored by now, so a listener call at 0.0 yields scrollFrom_ and leaves the map
    // where it is.
    scroll_.setValue(0.0);
    scroll_.animateTo(1.0, scrollDuration, runtime::Curves::easeOut);
}

// Serves the catcher, back navigation and rebuild(). The content is kept, so the layer can fade
// out with it.
void CourseDetailScreen::hidePopover()
{
    isPopoverShown_ = false;
    setHasExtraBottomSpace(false);
    updatePopoverLayer();
}

void CourseDetailScreen::setHasExtraBottomSpace(bool extra)
{
    if (hasExtraBottomSpace_ == extra)
        return;
    hasExtraBottomSpace_ = extra;
    layoutMap();
}

void CourseDetailScreen::setUnlockIndex(std::optional<std::size_t> index)
{
    // The rebuild hands this index to the items even if it clears unlockIndex_ in the same pass.
    unlockIndex_ = index;
    rebuild();
}

// Brings the catcher, the layer's bounds, its mouse handling and its fade in line with
// isPopoverShown_. It also runs on each resize.
void CourseDetailScreen::updatePopoverLayer()
{
    catcher_->setVisible(isPopoverShown_);
    if (auto* body = popoverLayer_->getParentComponent()) {
        // Content that already has a height keeps it; otherwise the layer takes what is left below
        // popoverTop less the inset, or 0 on a shorter page.
        const int height = popoverContent_ && popoverContent_->getHeight() > 0 ? popoverContent_->getHeight()
                                                                               : body->getHeight() - popoverTop - popoverInset;
        popoverLayer_->setBounds(popoverInset, popoverTop, body->getWidth() - 2 * popoverInset, std::max(0, height));
        if (popoverContent_)
            popoverContent_->setBounds(popoverLayer_->getLocalBounds());
    }
    popoverLayer_->setInterceptsMouseClicks(isPopoverShown_, isPopoverShown_);
    // Above the catcher, so a tap on the popover does not hide it; the false leaves keyboard focus
    // alone.
    popoverLayer_->toFront(false);
    const double target = isPopoverShown_ ? 1.0 : 0.0;
    // A fade already at its target is not started again, so a resize causes no new animation.
    if (popoverFade_.value() != target)
        popoverFade_.animateTo(target, popoverFadeDuration);
}

}  // namespace kelvanto
