/*
 * Turns an activity report into the achievements card: a title, date headings in the week view and
 * a row per reward. The constructor flattens the report into rows_ and a parallel rowHeading_, and
 * from then on only these lists are used. layoutRows walks them both to measure the card and to
 * place its parts, so heightForWidth and resized agree. Painting reads the heading tops and text
 * layouts left by that walk, so resized has to run before the first paint.
 */
#include "screens/activity/activity_achievement_widget.h"

#include "models/classes/activity_period.h"
#include "services/platform/date_text.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr int cardPadding = static_cast<int>(ActivityCard::padding);
constexpr int rowPadding = 16;
constexpr int rowGap = 8;
constexpr int headingGap = 16;
constexpr int levelGap = 10;
constexpr int drumHeadWidth = 100;
constexpr int framedBadgeWidth = 104;

const TextStyle& headingStyle()
{
    static const TextStyle style = text_themes::textTheme.bodyText1.withWeightStep(1);
    return style;
}
const TextStyle& rowTitleStyle()
{
    return text_themes::textTheme.subtitle2;
}
const TextStyle& levelStyle()
{
    return text_themes::textTheme.bodyText2;
}

int lineHeight(const TextStyle& style)
{
    return static_cast<int>(std::ceil(style.lineHeightInPoints()));
}

// An absent list and an empty one both count as no achievements.
bool hasAchievements(const TrackingItemResponse& item)
{
    return item.achievements && !item.achievements->empty();
}

}  // namespace

// framed_ is settled once here, and the text width, the badge bounds and the painting all follow
// it.
ActivityAchievementItem::ActivityAchievementItem(const TrackingAchievementResponse& achievement,
                                                 const ActivityViewFactories& views, const juce::String& baseUrl)
    : achievement_(achievement),
      framed_(achievement.earnedType() != EarnedType::drumHead),
      title_(title(achievement), rowTitleStyle()),
      level_("Level: " + juce::String(achievement.difficulty), levelStyle())
{
    // The factory may be unset or return null; the row then keeps its texts and its badge space,
    // without a picture.
    if (views.achievementPicture) {
        const juce::String cover = baseUrl + "/courses/" + juce::String(achievement.courseId) + "/chapters/" +
            juce::String(achievement.chapterId) + "/album-art";
        picture_ = views.achievementPicture(achievement, cover);
        if (picture_)
            addAndMakeVisible(*picture_);
    }
}

juce::String ActivityAchievementItem::title(const TrackingAchievementResponse& achievement)
{
    if (achievement.earnedType() == EarnedType::drumKeys)
        return juce::String(achievement.courseTitle) + " Completed";
    return juce::String(achievement.courseTitle) + " Chapter " + juce::String(achievement.chapterLevel);
}

float ActivityAchievementItem::textWidth(int width) const
{
    // Three paddings: left of the text, between text and badge, and right of the badge. A framed
    // row 300 wide leaves 300 - 48 - 104 = 148 for the text.
    return static_cast<float>(width - 3 * rowPadding - (framed_ ? framedBadgeWidth : drumHeadWidth));
}

// Not const, because it lays out both texts at this width, and paint later uses the result. The
// badge sets the minimum: with texts up to 56 high the row is 16 + 56 + 16 = 88.
int ActivityAchievementItem::preferredHeight(int width)
{
    title_.layout(textWidth(width));
    level_.layout(textWidth(width));
    const float text = title_.height() + static_cast<float>(levelGap) + level_.height();
    return rowPadding + std::max(badgeHeight, static_cast<int>(std::ceil(text))) + rowPadding;
}

juce::Rectangle<int> ActivityAchievementItem::badgeBounds() const
{
    const int width = framed_ ? framedBadgeWidth : drumHeadWidth;
    return {getWidth() - rowPadding - width, (getHeight() - badgeHeight) / 2, width, badgeHeight};
}

void ActivityAchievementItem::resized()
{
    // Called for its layout alone: the texts must be wrapped for the final width before paint asks
    // for their heights.
    preferredHeight(getWidth());
    // The drum head reaches past its 100 x 56 box (its rods and shadow): it gets the row's height.
    if (picture_)
        picture_->setBounds(framed_ ? badgeBounds().reduced(2) : badgeBounds().withY(0).withHeight(getHeight()));
}

void ActivityAchievementItem::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), ActivityCard::cornerRadius);
    if (framed_) {
        const auto badge = badgeBounds().toFloat();
        g.setColour(badgeBackground);
        g.fillRoundedRectangle(badge, ActivityCard::cornerRadius);
        g.setColour(badgeBorder);
        // The 2-wide stroke is centred on its path, so moving the path in by 1 keeps the whole
        // border inside the badge. The picture, inset by 2, starts where the border ends.
        g.drawRoundedRectangle(badge.reduced(1.0f), ActivityCard::cornerRadius - 1.0f, 2.0f);
    }
    // Centres title, gap and level as one block: with heights of 20 and 18 in a row of 88, top is
    // (88 - 20 - 10 - 18) / 2 = 20.
    const float top = (static_cast<float>(getHeight()) - title_.height() - static_cast<float>(levelGap) - level_.height()) / 2.0f;
    title_.draw(g, {static_cast<float>(rowPadding), top});
    level_.draw(g, {static_cast<float>(rowPadding), top + title_.height() + static_cast<float>(levelGap)});
}

bool ActivityAchievementWidget::isShown(ActivityType type, const std::optional<TrackingResponse>& report)
{
    if (!report)
        return false;
    // Absent and empty differ here: a day without a list is shown, a day with an empty list is
    // not.
    if (type == ActivityType::day)
        return !(report->overall.achievements && report->overall.achievements->empty());
    if (type == ActivityType::week && report->intervals)
        return std::any_of(report->intervals->begin(), report->intervals->end(), hasAchievements);
    // Reached by a week without intervals, which is shown, and by the remaining types, which are
    // not.
    return type == ActivityType::week;
}

ActivityAchievementWidget::ActivityAchievementWidget(ActivityType type, platform::Instant selected,
                                                     const TrackingResponse& report, const ActivityViewFactories& views,
                                                     juce::String baseUrl)
{
    // rows_ and rowHeading_ must grow together, since layoutRows reads both with the same index.
    auto addRows = [&](const std::vector<TrackingAchievementResponse>& achievements, int heading) {
        for (const auto& achievement : achievements) {
            rows_.push_back(std::make_unique<ActivityAchievementItem>(achievement, views, baseUrl));
            rowHeading_.push_back(heading);
            addAndMakeVisible(*rows_.back());
        }
    };
    if (type == ActivityType::day) {
        if (report.overall.achievements)
            addRows(*report.overall.achievements, -1);
    } else if (report.intervals) {
        // One group per day of the shown week that has rewards, headed by that day's date.
        const auto weekStart = activityPeriod(ActivityType::week, selected).start;
        // Intervals are matched to days by index, so they must be in day order from the start of
        // the week; a report with fewer than seven ends the loop early.
        for (int i = 0; i < 7 && i < static_cast<int>(report.intervals->size()); ++i) {
            const auto& interval = (*report.intervals)[static_cast<size_t>(i)];
            if (!hasAchievements(interval))
                continue;
            headingTexts_.push_back(
                platform::formatDate(platform::addLocalDays(weekStart, i), platform::DateSkeleton::shortMonthWeekdayDay));
            headings_.push_back({headingTexts_.back(), 0});
            // The index of the heading just added, not of the day: if only the third and fifth
            // days have rewards, their rows get 0 and 1.
            addRows(*interval.achievements, static_cast<int>(headings_.size()) - 1);
        }
    }
}

// Rows of one group must be adjacent, because a heading is placed whenever the index changes. With
// apply false no bounds or heading tops change, though the rows' texts are still laid out at this
// width.
int ActivityAchievementWidget::layoutRows(int width, bool apply)
{
    int y = cardPadding + lineHeight(titleStyle()) + cardPadding;
    int lastHeading = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int rowHeight = rows_[i]->preferredHeight(width - 2 * cardPadding);
        const int heading = rowHeading_[i];
        // Day rows carry -1, the starting value of lastHeading, so they never enter this branch
        // and headings_ is never indexed with -1.
        if (heading != lastHeading) {
            if (lastHeading >= 0)
                y += rowGap;  // the further 8 after a group
            if (apply)
                headings_[static_cast<size_t>(heading)].top = y;
            y += lineHeight(headingStyle()) + headingGap;
            lastHeading = heading;
        }
        if (apply)
            rows_[i]->setBounds(cardPadding, y, width - 2 * cardPadding, rowHeight);
        y += rowHeight + rowGap;
    }
    // The last group gets its further gap here, as no heading follows to add it.
    if (lastHeading >= 0)
        y += rowGap;
    // Each row has already added a gap of 8, so the day view ends 8 + 16 = 24 below its last row,
    // equal to the card's padding; the week view ends 32 below.
    return y + 16;
}

int ActivityAchievementWidget::heightForWidth(int width)
{
    return layoutRows(width, false);
}

void ActivityAchievementWidget::resized()
{
    layoutRows(getWidth(), true);
}

void ActivityAchievementWidget::paint(juce::Graphics& g)
{
    // The base class fills the whole card, so it has to come before the title and headings.
    ActivityCard::paint(g);
    const float width = static_cast<float>(getWidth() - 2 * cardPadding);
    drawStyledLine(g, "Achievements", titleStyle(),
                   {static_cast<float>(cardPadding), static_cast<float>(cardPadding), width, titleStyle().lineHeightInPoints()},
                   juce::Justification::centredLeft);
    for (const auto& heading : headings_)
        drawStyledLine(
            g, heading.text, headingStyle(),
            {static_cast<float>(cardPadding), static_cast<float>(heading.top), width, headingStyle().lineHeightInPoints()},
            juce::Justification::centredLeft);
}

}  // namespace kelvanto
