/*
 * Turns a period type, a selected instant and the clock into a title, a highlighted button and two
 * arrows, and reports taps through the two callbacks. A tap does not change the header's own
 * state: the owner receives the new type or date and is expected to answer with update(), which
 * alone sets the type, date and title. The title is stored at that moment, whereas the state of
 * the next arrow is worked out from the clock at each paint and tap, so it can change between
 * updates.
 */
#include "screens/activity/activity_header_widget.h"

#include "models/classes/activity_period.h"
#include "services/analytics/analytics_controller.h"
#include "services/platform/date_text.h"
#include "utils/images/asset_drawing.h"
#include "utils/styles/text_theme.h"

namespace kelvanto {
namespace {

constexpr int sideInset = 16;
constexpr int buttonGap = 8;
constexpr int stepperInset = 36;
constexpr ActivityType allTypes[] = {ActivityType::day, ActivityType::week, ActivityType::month, ActivityType::year};

juce::String labelOf(ActivityType type)
{
    return juce::String(std::string(activityTypeLabel(type)));
}

const TextStyle& titleStyle()
{
    // Built on the first call and then reused, so it does not depend on the theme being
    // initialised before this file's statics.
    static const TextStyle style = text_themes::textTheme.bodyText1.withWeightStep(1);
    return style;
}

}  // namespace

juce::String activityPeriodTitle(ActivityType type, platform::Instant selected, platform::Instant now)
{
    using platform::DateSkeleton;
    const auto date = platform::localDateTime(selected);
    switch (type) {
    case ActivityType::day: {
        const auto monthAndDay = platform::formatDate(date, DateSkeleton::month) + " " + std::to_string(date.day);
        // Compared by local calendar date, not by elapsed hours: at 00:10, an instant 20 minutes
        // earlier already counts as yesterday.
        if (platform::isSameLocalDate(selected, now))
            return "Today, " + monthAndDay;
        if (platform::isSameLocalDate(selected, platform::addLocalDays(now, -1)))
            return "Yesterday, " + monthAndDay;
        return platform::formatDate(date, DateSkeleton::monthWeekdayDay);
    }
    case ActivityType::week: {
        const auto week = activityPeriod(ActivityType::week, selected);
        // Start plus 6 is the seventh day, so both ends of the range belong to the week.
        return platform::formatDate(week.start, DateSkeleton::shortMonthWeekdayDay) + " - " +
            platform::formatDate(platform::addLocalDays(week.start, 6), DateSkeleton::shortMonthWeekdayDay);
    }
    case ActivityType::month:
        // The year appears as soon as the calendar years differ: in January 2026 the previous
        // month already reads with its year.
        return platform::formatDate(
            date, date.year == platform::localDateTime(now).year ? DateSkeleton::month : DateSkeleton::yearMonth);
    case ActivityType::year:
        return platform::formatDate(date, DateSkeleton::year);
    }
    return {};
}

ActivityHeaderWidget::ActivityHeaderWidget(const platform::WallClock& clock, Actions actions)
    : clock_(clock),
      actions_(std::move(actions))
{
    for (auto type : allTypes) {
        // The enum's numeric value is the slot here and in typeButton(), and resized() places
        // slots from left to right, so the four values must stay within 0 to 3 and their order is
        // the order on screen.
        auto& button = buttons_[static_cast<size_t>(type)];
        button = std::make_unique<KelvantoButton>(KelvantoButton::Options{
            .title = labelOf(type),
            .style = KelvantoButtonStyle::notSelected,
            .size = KelvantoButtonSize::verySmall,
            .onPressed =
                [this, type] {
                    // Reported before the callback runs, because the callback may lead to
                    // update(), which overwrites type_ and would lose the type being left.
                    analytics::AnalyticsController::instance().activitySwitchedType(std::string(activityTypeLabel(type_)),
                                                                                    std::string(activityTypeLabel(type)));
                    if (actions_.typeChosen)
                        actions_.typeChosen(type);
                },
        });
        addAndMakeVisible(*button);
    }
    // Gives the header a title and a selected button before the owner's first call. It has to
    // follow the loop, since update() dereferences all four buttons.
    update(type_, clock_.now());
}

ActivityHeaderWidget::~ActivityHeaderWidget() = default;

void ActivityHeaderWidget::update(ActivityType type, platform::Instant selected)
{
    type_ = type;
    selected_ = selected;
    title_ = activityPeriodTitle(type, selected, clock_.now());
    for (auto each : allTypes) {
        // Works on a copy of the current options with only the style changed, so the title and the
        // press handler carry over.
        auto options = buttons_[static_cast<size_t>(each)]->options();
        options.style = each == type ? KelvantoButtonStyle::selected : KelvantoButtonStyle::notSelected;
        buttons_[static_cast<size_t>(each)]->setOptions(std::move(options));
    }
    repaint();
}

platform::Instant ActivityHeaderWidget::previousDateTime() const
{
    return steppedActivityDate(type_, selected_, -1);
}
platform::Instant ActivityHeaderWidget::nextDateTime() const
{
    return steppedActivityDate(type_, selected_, +1);
}
bool ActivityHeaderWidget::isNextEnabled() const
{
    // Strictly earlier: a stepped date equal to the current instant leaves the arrow off.
    return nextDateTime() < clock_.now();
}

int ActivityHeaderWidget::preferredHeight() const
{
    return sideInset + static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::verySmall)) + buttonGap + arrowSize;
}

juce::Rectangle<int> ActivityHeaderWidget::previousArrowBounds() const
{
    // Measured from the preferred height and not the actual one, so extra height given to the
    // component does not move the arrows.
    return {stepperInset, preferredHeight() - arrowSize, arrowSize, arrowSize};
}

juce::Rectangle<int> ActivityHeaderWidget::nextArrowBounds() const
{
    return {getWidth() - stepperInset - arrowSize, preferredHeight() - arrowSize, arrowSize, arrowSize};
}

void ActivityHeaderWidget::resized()
{
    const int height = static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::verySmall));
    const int available = getWidth() - 2 * sideInset - 3 * buttonGap;
    for (int i = 0; i < 4; ++i) {
        // Each edge is computed from the whole available width, so rounding does not add up. At
        // width 375, 319 pixels are shared as 79, 80, 80 and 80, and the last button ends at 359,
        // exactly 16 from the right.
        const int left = sideInset + i * buttonGap + available * i / 4;
        const int right = sideInset + i * buttonGap + available * (i + 1) / 4;
        buttons_[static_cast<size_t>(i)]->setBounds(left, sideInset, right - left, height);
    }
}

void ActivityHeaderWidget::paint(juce::Graphics& g)
{
    drawAssetImage(g, leftArrow, previousArrowBounds().toFloat());
    drawAssetImage(g, isNextEnabled() ? rightArrow : rightArrowDisabled, nextArrowBounds().toFloat());
    // Takes the span from arrow to arrow and removes one arrow's width at each end. At width 375
    // the span 36 to 339 becomes 80 to 295, which keeps the title's area clear of both arrows.
    const auto titleArea = previousArrowBounds().getUnion(nextArrowBounds()).reduced(arrowSize, 0).toFloat();
    drawStyledLine(g, title_, titleStyle(), titleArea, juce::Justification::centred);
}

void ActivityHeaderWidget::mouseUp(const juce::MouseEvent& event)
{
    const auto down = event.getMouseDownPosition();
    const auto up = event.getPosition();
    // Press and release must fall in the same arrow, so dragging off it cancels the tap.
    if (previousArrowBounds().contains(down) && previousArrowBounds().contains(up))
        choosePrevious();
    else if (nextArrowBounds().contains(down) && nextArrowBounds().contains(up))
        chooseNext();
}

void ActivityHeaderWidget::choosePrevious()
{
    // Sent before the callback, and also when no callback is set.
    analytics::AnalyticsController::instance().activitySwitchedInterval();
    if (actions_.dateChosen)
        actions_.dateChosen(previousDateTime());
}

// The release handler does not look at the arrow's state, so the check here is what makes a tap on
// the disabled arrow do nothing.
void ActivityHeaderWidget::chooseNext()
{
    // A period that has not begun is not offered; this arrow sends no event.
    if (isNextEnabled() && actions_.dateChosen)
        actions_.dateChosen(nextDateTime());
}

}  // namespace kelvanto
