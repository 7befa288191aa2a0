/*
 * Shows one finished performance and leads on to the next run, the next step of the course or the
 * menu. The constructor fixes the reward, texts and button roles from the summary; after that only
 * the two animations, the cards' heights and the start and leave flags change. Card height changes
 * flow through layoutList() into the scroll range, which the delayed scroll measures again at each
 * step. Both buttons and the section card share playSong(), and starting_ and leaving_ keep it
 * from running twice or after the screen has been left.
 */
#include "screens/results/highway_summary_screen.h"

#include "screens/results/summary_section_widget.h"
#include "services/analytics/analytics_controller.h"
#include "state/course_model.h"
#include "utils/styles/text_theme.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/results/chapter_tension_rods_widget.h"
#include "widgets/results/summary_dynamic_consistency_widget.h"
#include "widgets/results/summary_timing_widget.h"

#include <cmath>
#include <utility>

namespace kelvanto {
namespace {

constexpr int rewardGap = 4;
constexpr int resultGap = 16;
constexpr int cardAreaGap = 24;
constexpr int bottomSpace = 32;
// Grade 0.4 gives a bar value of 0.5 and grade 0.8 gives 1. Grades above 0.8 give more than 1, as
// nothing here clamps them.
constexpr double fullGradeBar = 0.8;  // the grade that fills the bar
constexpr float unlimitedWidth = 1.0e6f;

// Rounds up so that a fractional text height never loses its last partial pixel row.
int ceilToInt(float value)
{
    return static_cast<int>(std::ceil(value));
}

}  // namespace

void HighwaySummaryScreen::GradeBar::paint(juce::Graphics& g)
{
    if (screen_.deps_.views.gradeBar)
        screen_.deps_.views.gradeBar(g, getLocalBounds().toFloat(), screen_.gradeBarValue(), screen_.level());
}

void HighwaySummaryScreen::Fade::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    // The clear end keeps the background's own red, green and blue with zero alpha, so the
    // gradient changes only in opacity.
    const auto solid = background, clear = background.withAlpha(static_cast<juce::uint8>(0));
    g.setGradientFill(atTop_ ? juce::ColourGradient::vertical(solid, clear, area)
                             : juce::ColourGradient::vertical(clear, solid, area));
    juce::Path shape;
    // Only the two corners that lie on the box's outer edge are rounded; the inner edge stays
    // square, where the fade has already become transparent.
    shape.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), boxCornerRadius, boxCornerRadius,
                              atTop_, atTop_, !atTop_, !atTop_);
    g.fillPath(shape);
}

// summary_ and deps_ are declared before the members that read them here, such as the controllers
// and the button titles, so they must stay first in the class.
HighwaySummaryScreen::HighwaySummaryScreen(NoteHighwaySummary summary, Dependencies dependencies)
    : summary_(std::move(summary)),
      deps_(std::move(dependencies)),
      controller_(deps_.scheduler, gradeDuration),
      gradeBar_(*this),
      boxShadow_({BoxShadow{juce::Colours::black.withAlpha(static_cast<juce::uint8>(40)), {0.0f, 10.0f}, 60}}),
      first_(
          KelvantoButton::Options{.title = summary_.passed() ? "Continue" : "Retry",
                                  .style = KelvantoButtonStyle::primarySummary,
                                  .onPressed = [this] { summary_.passed() ? continuePressed() : (void)playSong(std::nullopt); }}),
      second_(KelvantoButton::Options{
          .title = summary_.passed() ? "Restart" : "Back to menu",
          .style = KelvantoButtonStyle::secondary,
          .onPressed = [this] { summary_.passed() ? (void)playSong(std::nullopt) : backToMenuPressed(); }}),
      scroll_(deps_.scheduler, scrollDuration)
{
    // An opaque component must cover its whole area, which paint() does by filling it with the
    // background first.
    setOpaque(true);

    // The reward of the level.
    if (level() == ChapterLevel::challenging) {
        // Either a missing maker or a null result leaves the reward empty; rewardHeight() still
        // reserves its 100 pixels, so the layout below does not move.
        if (deps_.views.drumHead)
            drumHead_ = deps_.views.drumHead(summary_.chapter, summary_.passed());
        if (drumHead_)
            addAndMakeVisible(*drumHead_);
    } else {
        rods_ = std::make_unique<ChapterTensionRodsWidget>(summary_.tensionRods(), true,
                                                           ChapterTensionRodsWidget::defaultInactiveColor, rodWidth, rodHeight,
                                                           deps_.animatedImages, deps_.scheduler);
        addAndMakeVisible(*rods_);
    }
    addAndMakeVisible(gradeBar_);

    const auto& theme = text_themes::textTheme;
    title_ = StyledText(summary_.chapter.songTitle, theme.subtitle1, juce::Justification::centredTop);
    description_ = StyledText(summary_.songDescription(), theme.bodyText2.withWeightStep(1), juce::Justification::centredTop);
    result_ = StyledText(resultText(), theme.headline2, juce::Justification::centredTop);

    // The cards.
    sectionCard_ = std::make_unique<SummarySectionWidget>(
        summary_, [this](const Midi& section) { (void)playSong(section); }, deps_.views, deps_.scheduler);
    timingCard_ = std::make_unique<SummaryTimingWidget>(
        summary_.timingAccuracy, [this] { scrollToItem(CardKey::timing); }, deps_.scheduler);
    dynamicsCard_ = std::make_unique<SummaryDynamicConsistencyWidget>(
        summary_.dynamicConsistency, [this] { scrollToItem(CardKey::dynamics); }, deps_.scheduler);
    // The section card is given to the list like the others, but it gets no scroll callback: it is
    // the first card.
    for (juce::Component* card :
         {static_cast<juce::Component*>(sectionCard_.get()), static_cast<juce::Component*>(timingCard_.get()),
          static_cast<juce::Component*>(dynamicsCard_.get())})
        list_.addAndMakeVisible(card);
    // While a card opens or closes, each height change restacks the cards below it and resizes the
    // list.
    sectionCard_->onHeightChanged = [this] { layoutList(); };
    timingCard_->onHeightChanged = [this] { layoutList(); };
    dynamicsCard_->onHeightChanged = [this] { layoutList(); };
    // The list is a member of this screen, so the viewport must not delete it.
    viewport_.setViewedComponent(&list_, false);
    // Both bars are hidden, yet vertical scrolling stays allowed without a bar; horizontal
    // scrolling does not.
    viewport_.setScrollBarsShown(false, false, true, false);
    addAndMakeVisible(viewport_);
    // Sibling order is paint order: the fades lie over the cards, and the buttons added after them
    // lie over the fades.
    addAndMakeVisible(topFade_);
    addAndMakeVisible(bottomFade_);

    addAndMakeVisible(first_);
    addAndMakeVisible(second_);

    // The grade bar grows from 0 to the grade, starting 300 ms after the screen opened.
    controllerListening_ = controller_.addListener([this] { gradeBar_.repaint(); });
    gradeStart_ = deps_.scheduler.postAfter(gradeDelay, [this] { controller_.forward(); });
    scrollListening_ = scroll_.addListener([this] {
        // Moves from the start position towards a target that may itself move. From 100 to 300, a
        // value of 0.5 gives 200; if an opening card shifts the target to 400, the same value
        // gives 250.
        const double position = scrollFrom_ + (scrollTargetPosition() - scrollFrom_) * scroll_.value();
        viewport_.setViewPosition(0, static_cast<int>(std::lround(position)));
    });

    // Sent once per screen, from the constructor, for passed and failed performances alike.
    analytics::AnalyticsController::instance().performanceFinished(summary_.grade, summary_.course.title, summary_.chapter.level,
                                                                   summary_.difficulty.difficulty, summary_.chapter.songTitle);
}

HighwaySummaryScreen::~HighwaySummaryScreen()
{
    // The delayed callbacks capture this screen, so they are cancelled before its members are
    // destroyed.
    gradeStart_.cancel();
    scrollStart_.cancel();
    abandonTasks();
}

double HighwaySummaryScreen::gradeBarValue() const
{
    // Halfway through the animation, a grade of 0.6 gives 0.6 x 0.5 / 0.8 = 0.375.
    return summary_.grade * controller_.value() / fullGradeBar;
}

runtime::Task<void> HighwaySummaryScreen::playSong(std::optional<Midi> section)
{
    // One start at a time: a second tap while a song is being prepared is ignored.
    if (starting_ || leaving_ || !deps_.startSong)
        co_return;
    starting_ = true;
    // The request and the start's task are locals of their own: temporaries inside a co_await
    // expression are not safe with every compiler.
    SongStartRequest request;
    // The presence of a section alone decides the mode, and further down also whether this screen
    // is replaced.
    request.mode = section ? NoteHighwayMode::practice : NoteHighwayMode::performance;
    request.course = summary_.course;
    request.chapter = summary_.chapter;
    request.difficulty = summary_.difficulty;
    request.section = section;
    std::unique_ptr<juce::Component> screen;
    // An exception is logged and leaves screen null, so it ends in the same way as a start that
    // returned null.
    try {
        auto start = deps_.startSong(*this, std::move(request));
        screen = co_await std::move(start);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("Playing the level again failed: ") + error.what());
    }
    // Cleared on success and failure alike: after a failure, or after coming back from section
    // practice, the player can start again.
    starting_ = false;
    if (!screen)
        co_return;
    (void)KelvantoNavigator::push(*this, std::move(screen), PushOptions{.replace = !section.has_value(), .showModal = true});
}

void HighwaySummaryScreen::continuePressed()
{
    // The song ends once, however often the button is pressed while the screen goes.
    if (std::exchange(leaving_, true))
        return;
    // The song is ended while this screen is still open; backToMenuPressed() does these two steps
    // the other way round.
    deps_.courses.songEnded();
    Navigator::closeRouteHolding(*this);
}

void HighwaySummaryScreen::backToMenuPressed()
{
    // Setting leaving_ also makes playSong() refuse new starts from here on.
    if (std::exchange(leaving_, true))
        return;
    // Taken before the route closes, so that the call after closing does not read deps_ from a
    // screen that may be gone.
    auto& courses = deps_.courses;
    Navigator::closeRouteHolding(*this);
    courses.songEnded();
}

void HighwaySummaryScreen::scrollToItem(CardKey key)
{
    // A newer request replaces one still waiting: opening timing and then dynamics within 300 ms
    // scrolls only to dynamics.
    scrollStart_.cancel();
    scrollStart_ = deps_.scheduler.postAfter(scrollDelay, [this, key] {
        scrollTarget_ = key;
        // Read when the delay ends, so any scrolling done meanwhile is the starting point. It is
        // set before the animation is rewound because the listener uses it together with the
        // target.
        scrollFrom_ = viewport_.getViewPositionY();
        scroll_.setValue(0.0);
        scroll_.animateTo(1.0, scrollDuration, runtime::Curves::ease);
    });
}

int HighwaySummaryScreen::scrollTargetPosition() const
{
    // The card may still be opening: where it can go is measured at every step.
    const juce::Component& card =
        scrollTarget_ == CardKey::timing ? static_cast<const juce::Component&>(*timingCard_) : *dynamicsCard_;
    // With a list 700 high in a view of 400, the furthest position is 300, so a card at 420
    // scrolls only to 300. The lower bound of 0 keeps the clamp's range valid when the list is
    // shorter than the view.
    const int furthest = std::max(0, list_.getHeight() - viewport_.getViewHeight());
    return std::clamp(card.getY(), 0, furthest);
}

int HighwaySummaryScreen::rewardHeight() const
{
    // rods_ exists at every level but the challenging one, so it tells the two rewards apart: 104
    // high for the rods, 100 for the drum head.
    return rods_ ? static_cast<int>(rodHeight) : drumHeadSize;
}

// Stacks the cards from their current heights, which may be mid-animation. A viewport 328 wide
// gives cards of 328 - 2 x 16 = 296. It reads the viewport's width, so the viewport must have its
// bounds first.
void HighwaySummaryScreen::layoutList()
{
    const int width = viewport_.getWidth();
    const int cardWidth = std::max(0, width - 2 * listInset);
    int y = listEndGap;
    sectionCard_->setBounds(listInset, y, cardWidth, sectionCard_->heightForWidth(cardWidth));
    y = sectionCard_->getBottom() + cardGap;
    timingCard_->setBounds(listInset, y, cardWidth, timingCard_->heightForWidth(cardWidth));
    y = timingCard_->getBottom() + cardGap;
    dynamicsCard_->setBounds(listInset, y, cardWidth, dynamicsCard_->heightForWidth(cardWidth));
    y = dynamicsCard_->getBottom() + listEndGap;
    // The list's height sets how far the viewport can scroll, including the end gap that lets the
    // last card move clear of the lower edge.
    list_.setSize(width, y);
}

void HighwaySummaryScreen::resized()
{
    // At most 360 wide and centred: in a window 800 wide the column starts at x = 220. Slices are
    // then taken from its top in visual order, so the order of these steps is the layout.
    const int width = std::min(columnWidth, getWidth());
    auto column =
        juce::Rectangle<int>((getWidth() - width) / 2, topSpace, width, std::max(0, getHeight() - topSpace - bottomSpace));

    auto reward = column.removeFromTop(rewardHeight());
    if (rods_)
        rods_->setBounds(reward);
    if (drumHead_)
        drumHead_->setBounds(reward.withSizeKeepingCentre(drumHeadSize, drumHeadSize));
    column.removeFromTop(rewardGap);
    gradeBar_.setBounds(
        column.removeFromTop(gradeBarHeight).withSizeKeepingCentre(std::min(gradeBarWidth, width), gradeBarHeight));
    column.removeFromTop(rewardGap);

    // Each text must be laid out at the column width before its height is read, since wrapping
    // depends on the width.
    title_.layout(static_cast<float>(width));
    description_.layout(static_cast<float>(width));
    result_.layout(static_cast<float>(width));
    // Each height is rounded up separately, exactly as paint() does when it places the lines; the
    // two sums must stay the same.
    const int textHeight =
        ceilToInt(title_.height()) + ceilToInt(description_.height()) + resultGap + ceilToInt(result_.height());
    textArea_ = column.removeFromTop(textHeight);
    column.removeFromTop(cardAreaGap);

    // The card area: the rounded box with its list and fades, and the buttons on its edges.
    const auto area = column;
    // The box is inset by 24 at the top and bottom while the buttons keep the area's own edges, so
    // a button taller than 24 reaches over the box's border.
    box_ = area.reduced(boxMarginX, boxMarginY);
    viewport_.setBounds(box_);
    // Both fades are limited to the box's height, so they do not stick out of it in a low window.
    topFade_.setBounds(box_.withHeight(std::min(topFadeHeight, box_.getHeight())));
    bottomFade_.setBounds(box_.withTrimmedTop(std::max(0, box_.getHeight() - bottomFadeHeight)));
    const int buttonHeight = static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular));
    const auto buttons = area.reduced(buttonInset, 0);
    first_.setBounds(buttons.withHeight(buttonHeight));
    second_.setBounds(buttons.withTrimmedTop(std::max(0, buttons.getHeight() - buttonHeight)));
    // Comes last because the cards are measured against the viewport width set above.
    layoutList();
}

void HighwaySummaryScreen::paint(juce::Graphics& g)
{
    g.fillAll(background);
    const auto text = textArea_.toFloat();
    title_.draw(g, text.getTopLeft());
    const float descriptionTop = text.getY() + static_cast<float>(ceilToInt(title_.height()));
    description_.draw(g, {text.getX(), descriptionTop});
    result_.draw(g, {text.getX(), descriptionTop + static_cast<float>(ceilToInt(description_.height()) + resultGap)});

    // A window too low for the card area leaves the box empty, and then neither shadow nor box is
    // drawn. Otherwise the box is filled after the shadow, which hides the part of the shadow
    // beneath it.
    if (!box_.isEmpty()) {
        juce::Path shape;
        shape.addRoundedRectangle(box_.toFloat(), boxCornerRadius);
        boxShadow_.paint(g, shape);
        g.setColour(background);
        g.fillPath(shape);
    }
}

}  // namespace kelvanto
