/*
 * Draws the streak card as a stack of title, counter box, circles and footnote, leaving out the
 * box or the circles when streak_ has no data for them. heightForWidth() and paint() add up the
 * same blocks through the same helpers, so a change to one needs the same change in the other.
 * heightForWidth() also lays out the footnote that paint() draws, so it has to run first. The
 * pictures come from the report by index, while the weekday names and the ring come from the
 * clock's current week.
 */
#include "screens/activity/activity_streak_widget.h"

#include "models/classes/activity_period.h"
#include "services/platform/date_text.h"
#include "utils/images/asset_drawing.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr float boxPadding = 20.0f;
constexpr float valueGap = 6.0f;
constexpr float circlesGap = 19.0f;
constexpr float circlesInset = 14.0f;
constexpr float weekdayGap = 7.0f;

const TextStyle& counterLabelStyle()
{
    return text_themes::textTheme.bodyText2;
}
const TextStyle& counterValueStyle()
{
    // Built on first use, so the value does not depend on the order in which globals of different
    // source files are initialised.
    static const TextStyle style = text_themes::textTheme.headline5.withSize(text_themes::textTheme.headline5.size - 2.0f);
    return style;
}
const TextStyle& weekdayStyle()
{
    static const TextStyle style = text_themes::textTheme.caption.withWeightStep(-1);
    return style;
}
const TextStyle& footnoteStyle()
{
    static const TextStyle style = text_themes::textTheme.bodyText2.withSize(text_themes::textTheme.bodyText2.size - 2.0f);
    return style;
}

// The box's height without its padding, rounded up: line heights of 16.8 and 24.5 give 16.8 + 6 +
// 24.5 = 47.3, so 48.
float boxContentHeight()
{
    return std::ceil(counterLabelStyle().lineHeightInPoints() + valueGap + counterValueStyle().lineHeightInPoints());
}
float circlesHeight()
{
    return std::ceil(ActivityStreakWidget::circleSize + weekdayGap + weekdayStyle().lineHeightInPoints());
}

}  // namespace

// Zero takes the plural too: 0 gives "0 days".
juce::String activityStreakText(std::int64_t days)
{
    return days == 1 ? juce::String("1 day") : juce::String(days) + " days";
}

// The clock is kept by reference and must outlive the card. Type and selected day have no setter,
// so another day needs a new card.
ActivityStreakWidget::ActivityStreakWidget(const platform::WallClock& clock, ActivityType type, platform::Instant selected,
                                           std::optional<TrackingStreakResponse> streak)
    : clock_(clock),
      type_(type),
      selected_(selected),
      streak_(std::move(streak)),
      footnote_(footnote, footnoteStyle())
{
}

// Only repaints. Gaining or losing the counters or circles changes what heightForWidth() returns,
// so the owner has to ask for the height again.
void ActivityStreakWidget::setStreak(std::optional<TrackingStreakResponse> streak)
{
    streak_ = std::move(streak);
    repaint();
}

float ActivityStreakWidget::countersTop() const
{
    return padding + std::ceil(titleStyle().lineHeightInPoints()) + padding;
}

// Without counters the circles move up to where the box would start. The footnote starts here when
// there are no circles.
float ActivityStreakWidget::circlesTop() const
{
    return countersTop() + (hasCounters() ? boxPadding * 2.0f + boxContentHeight() + circlesGap : 0.0f);
}

// Splits the inset width into seven equal columns and centres a circle in each. If 350 is left, a
// column is 50 wide, circle 0 is centred 25 from the inset edge and circle 6 at 325; the circle's
// size stays fixed.
juce::Rectangle<float> ActivityStreakWidget::circleBounds(int index) const
{
    const float columns = static_cast<float>(getWidth()) - 2.0f * (padding + circlesInset);
    const float column = columns / 7.0f;
    const float centre = padding + circlesInset + column * (static_cast<float>(index) + 0.5f);
    return {centre - circleSize / 2.0f, circlesTop(), circleSize, circleSize};
}

// A day has three states: true is played, false is missed, and no value is still empty. A list
// shorter than seven leaves the remaining days empty. The index must not be negative, as just its
// upper end is checked.
const char* ActivityStreakWidget::circleImage(int index) const
{
    if (!streak_ || index >= static_cast<int>(streak_->weekStreak.size()))
        return emptyImage;
    const auto& day = streak_->weekStreak[static_cast<size_t>(index)];
    return !day ? emptyImage : *day ? streakImage : missedImage;
}

std::optional<int> ActivityStreakWidget::ringedCircle() const
{
    if (type_ != ActivityType::day)
        return std::nullopt;
    // The circles are the current week's; the ring marks the selected day only when it is in it.
    const auto week = activityPeriod(ActivityType::week, clock_.now());
    // Compares local dates, so the time of day in selected_ does not matter. With a week starting
    // on the 8th and the 11th selected, i = 3 is returned.
    for (int i = 0; i < 7; ++i)
        if (platform::isSameLocalDate(platform::addLocalDays(week.start, i), selected_))
            return i;
    return std::nullopt;
}

int ActivityStreakWidget::heightForWidth(int width)
{
    // The layout comes first because the footnote's height depends on how it wraps at this width.
    footnote_.layout(static_cast<float>(width) - 2.0f * padding);
    const float circles = hasCircles() ? circlesHeight() + padding : 0.0f;
    const float boxBottom = hasCounters() ? boxPadding * 2.0f + boxContentHeight() + circlesGap : 0.0f;
    return static_cast<int>(std::ceil(countersTop() + boxBottom + circles + footnote_.height() + padding));
}

void ActivityStreakWidget::paint(juce::Graphics& g)
{
    ActivityCard::paint(g);
    const float width = static_cast<float>(getWidth());
    drawStyledLine(g, "Day Streaks", titleStyle(), {padding, padding, width - 2.0f * padding, titleStyle().lineHeightInPoints()},
                   juce::Justification::centredLeft);

    if (hasCounters()) {
        const juce::Rectangle<float> box(padding, countersTop(), width - 2.0f * padding, boxPadding * 2.0f + boxContentHeight());
        g.setColour(juce::Colours::white);
        g.fillRoundedRectangle(box, cornerRadius);
        const auto content = box.reduced(0.0f, boxPadding);
        // streak_ can be read without a test here, since hasCounters() is true only when it holds
        // a value.
        const std::pair<const char*, std::int64_t> counters[] = {{"Current Streak", streak_->currentStreak},
                                                                 {"Longest Streak", streak_->longestStreak}};
        // Each counter takes half the box: at a width of 300 the first spans 0 to 150 and the
        // second 150 to 300.
        for (int i = 0; i < 2; ++i) {
            const auto column =
                content.withWidth(content.getWidth() / 2.0f).translated(content.getWidth() / 2.0f * static_cast<float>(i), 0.0f);
            const float labelHeight = counterLabelStyle().lineHeightInPoints();
            drawStyledLine(g, counters[i].first, counterLabelStyle(), column.withHeight(labelHeight),
                           juce::Justification::centred);
            drawStyledLine(g, activityStreakText(counters[i].second), counterValueStyle(),
                           column.withTrimmedTop(labelHeight + valueGap), juce::Justification::centredTop);
        }
        g.setColour(dividerColour);
        g.fillRect(juce::Rectangle<float>(content.getCentreX() - 0.5f, content.getCentreY() - 12.0f, 1.0f, 24.0f));
    }
    if (hasCircles()) {
        const auto ringed = ringedCircle();
        const auto week = activityPeriod(ActivityType::week, clock_.now());
        for (int i = 0; i < 7; ++i) {
            const auto circle = circleBounds(i);
            drawAssetImage(g, circleImage(i), circle);
            // An empty optional equals no index, so without a ringed day this never holds. The
            // ellipse is drawn 1 inside the circle because its stroke of 2 spreads 1 to either
            // side, ending at the picture's edge.
            if (ringed == i) {
                g.setColour(ringColour);
                g.drawEllipse(circle.reduced(1.0f), 2.0f);
            }
            // The label's area is 60 wide, more than the circle's 36, and shares its centre.
            drawStyledLine(
                g, platform::formatDate(platform::addLocalDays(week.start, i), platform::DateSkeleton::shortWeekday),
                weekdayStyle(),
                {circle.getCentreX() - 30.0f, circle.getBottom() + weekdayGap, 60.0f, weekdayStyle().lineHeightInPoints()},
                juce::Justification::centredTop);
        }
    }
    footnote_.draw(g, {padding, circlesTop() + (hasCircles() ? circlesHeight() + padding : 0.0f)});
}

}  // namespace kelvanto
