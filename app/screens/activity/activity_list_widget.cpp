/*
 * Compares the model's current period with the one last shown and then empties, rebuilds or
 * refreshes a column of cards. Without a report the list is cleared; a changed key builds new
 * contents; the same key with a different report updates the existing ones. Every path through
 * update() ends in layoutForWidth(), which places the children and sets the list's own height.
 * Cards sit in slots whose enum order is their order on screen, and a null slot means there is no
 * card there. The last laid out width is shared state, since the day view's cards are created for
 * it.
 */
#include "screens/activity/activity_list_widget.h"

#include "screens/activity/activity_achievement_widget.h"
#include "screens/activity/activity_dynamic_consistency_widget.h"
#include "screens/activity/activity_no_data_widget.h"
#include "screens/activity/activity_playtime_widget.h"
#include "screens/activity/activity_streak_widget.h"
#include "screens/activity/activity_timing_widget.h"

namespace kelvanto {
namespace {

bool hasStreakAndAchievements(ActivityType type)
{
    return type == ActivityType::day || type == ActivityType::week;
}

}  // namespace

ActivityListWidget::ActivityListWidget(Context context)
    : context_(std::move(context)),
      fade_(context_.scheduler, fadeDuration)
{
    // The fade value drives the opacity of the whole list, and the subscription is held as a
    // member so that it lasts as long as the list.
    fadeListening_ = fade_.addListener([this] { setAlpha(static_cast<float>(fade_.value())); });
    // Set by hand so that the list starts transparent without waiting for the fade to notify. The
    // update() call comes last because it may already start the fade, which needs the listener in
    // place.
    setAlpha(0.0f);
    update();
}

ActivityListWidget::~ActivityListWidget() = default;

ActivityStreakWidget* ActivityListWidget::streak() const
{
    return dynamic_cast<ActivityStreakWidget*>(cards_[streakPlace].get());
}
ActivityPlaytimeWidget* ActivityListWidget::playtime() const
{
    return dynamic_cast<ActivityPlaytimeWidget*>(cards_[playtimePlace].get());
}
ActivityTimingWidget* ActivityListWidget::timing() const
{
    // The cast gives null both for an empty slot and for a card of another type, so a day card
    // made by a view factory is reached through dayTimingCard() instead. The consistency card
    // works the same way.
    return dynamic_cast<ActivityTimingWidget*>(cards_[timingPlace].get());
}
ActivityDynamicConsistencyWidget* ActivityListWidget::consistency() const
{
    return dynamic_cast<ActivityDynamicConsistencyWidget*>(cards_[consistencyPlace].get());
}
juce::Component* ActivityListWidget::achievements() const
{
    return cards_[achievementsPlace].get();
}
juce::Component* ActivityListWidget::dayTimingCard() const
{
    return context_.model.selectedType() == ActivityType::day ? cards_[timingPlace].get() : nullptr;
}
juce::Component* ActivityListWidget::dayConsistencyCard() const
{
    return context_.model.selectedType() == ActivityType::day ? cards_[consistencyPlace].get() : nullptr;
}

bool ActivityListWidget::isEmpty() const
{
    // The empty state counts as content; this is true only when there is nothing at all to show,
    // as while a report is awaited.
    return noData_ == nullptr && std::all_of(cards_.begin(), cards_.end(), [](const auto& card) { return card == nullptr; });
}

void ActivityListWidget::update()
{
    const auto& report = context_.model.report();
    if (!report) {
        // A new period: nothing until its report arrives, and its cards then open at the top.
        clear();
        // Forgetting the key makes the next report count as an appearance, so it builds and fades
        // in even if the period turns out to be the same.
        shown_.reset();
        shownReport_.reset();
        fade_.setValue(0.0);
        layoutForWidth(getWidth());
        return;
    }
    // Free play and course time are added before the comparison: 200 and 100 seconds reach the
    // limit of 300 and show cards, while 200 and 99 do not.
    const PeriodKey key{context_.model.selectedType(), context_.model.selectedDate(),
                        report->overall.freePlayTime + report->overall.coursesTime >= minimumSeconds,
                        context_.model.noDataType()};
    if (shown_ == key) {
        // A notification without a new report (the date moved on, the courses changed) leaves
        // the cards as they are.
        if (shownReport_ != report)
            refreshCards();
    } else {
        // Read before shown_ is overwritten on the next line. Moving straight from one key to
        // another, for example when a refreshed report crosses the minimum play time, rebuilds the
        // contents without a fade.
        const bool appearing = !shown_.has_value();
        shown_ = key;
        build();
        if (appearing) {
            fade_.setValue(0.0);
            fade_.forward();
        }
    }
    // Kept so that the next call can tell a changed report from a repeated notification.
    shownReport_ = report;
    layoutForWidth(getWidth());
}

void ActivityListWidget::clear()
{
    for (auto& card : cards_)
        card.reset();
    noData_.reset();
}

// Needs shown_ to be set, as it is dereferenced here. Clearing first also drops any old empty
// state, so makeNoData() cannot keep it across a change of period.
void ActivityListWidget::build()
{
    clear();
    if (!shown_->showsCards) {
        makeNoData();
        return;
    }
    for (int place = 0; place < placeCount; ++place)
        setCard(static_cast<Place>(place), makeCard(static_cast<Place>(place)));
}

void ActivityListWidget::makeNoData()
{
    // The empty state on screen stays while it would show the same: made again, it would take
    // its suggested course card away in the middle of a tap that is opening the course.
    const auto type = context_.model.noDataType();
    if (noData_ != nullptr && noData_->type() == type &&
        noData_->suggestion() == ActivityNoDataWidget::suggestedCourse(context_.courses.courses()))
        return;
    noData_ = std::make_unique<ActivityNoDataWidget>(type, context_.courses.courses(), context_.views);
    addAndMakeVisible(*noData_);
}

void ActivityListWidget::coursesChanged()
{
    // The empty state's suggestion follows the course list.
    if (noData_ == nullptr)
        return;
    // This does nothing when the suggestion is unchanged. A new one can have a different height,
    // hence the layout that follows.
    makeNoData();
    layoutForWidth(getWidth());
}

// Assigning destroys the card that was in the slot, and a JUCE component leaves its parent when
// destroyed. Passing null therefore takes the card off the screen.
void ActivityListWidget::setCard(Place place, std::unique_ptr<juce::Component> card)
{
    cards_[place] = std::move(card);
    if (cards_[place])
        addAndMakeVisible(*cards_[place]);
}

// Returns null when the place should stay empty. The streak and achievements places dereference
// the report, so they may be requested only while the model has one; update() returns early
// otherwise.
std::unique_ptr<juce::Component> ActivityListWidget::makeCard(Place place)
{
    const ActivityModel& model = context_.model;
    const ActivityType type = model.selectedType();
    // Clamped because before the first layout the width is 0, which would give -32. At 375 the
    // cards get 343.
    const int cardWidth = std::max(0, laidOutWidth_ - 2 * spacing);
    switch (place) {
    case streakPlace:
        if (!hasStreakAndAchievements(type))
            return nullptr;
        return std::make_unique<ActivityStreakWidget>(context_.clock, type, model.selectedDate(), model.report()->streakInfo);
    case playtimePlace:
        if (model.playtime().empty())
            return nullptr;
        return std::make_unique<ActivityPlaytimeWidget>(model, context_.scheduler);
    case timingPlace:
        if (type != ActivityType::day)
            return std::make_unique<ActivityTimingWidget>(type, model.timingAccuracyData(), context_.scheduler);
        // The day view needs both a value for the day and a factory to draw it; lacking either
        // leaves the place empty.
        if (const auto timing = model.timingAccuracy(); timing && context_.views.dayTimingCard)
            return context_.views.dayTimingCard(*timing, cardWidth);
        return nullptr;
    case consistencyPlace:
        if (type != ActivityType::day)
            return std::make_unique<ActivityDynamicConsistencyWidget>(type, model.dynamicConsistencyData());
        if (const auto consistency = model.dynamicConsistency(); consistency && context_.views.dayConsistencyCard)
            return context_.views.dayConsistencyCard(*consistency, cardWidth);
        return nullptr;
    case achievementsPlace:
        if (!hasStreakAndAchievements(type) || !ActivityAchievementWidget::isShown(type, model.report()))
            return nullptr;
        return std::make_unique<ActivityAchievementWidget>(type, model.selectedDate(), *model.report(), context_.views,
                                                           context_.baseUrl);
    case placeCount:
        break;
    }
    return nullptr;
}

void ActivityListWidget::refreshCards()
{
    // The cards stay (their filters and animations too) and take the refreshed values; the
    // cards of other areas and the lists of rows are made again.
    const ActivityModel& model = context_.model;
    if (noData_ != nullptr) {
        makeNoData();
        return;
    }
    if (auto* card = streak())
        card->setStreak(model.report()->streakInfo);
    // An existing card is refreshed only while there is playtime to show. If the playtime has
    // become empty, makeCard() returns null and the card goes; if it has just appeared, a card is
    // made.
    if (auto* card = playtime(); card != nullptr && !model.playtime().empty())
        card->refresh();
    else
        setCard(playtimePlace, makeCard(playtimePlace));
    // In the day view timing() is null for a factory's card, so that card is replaced; the series
    // card of the longer periods is updated in place.
    if (auto* card = timing())
        card->setSeries(model.timingAccuracyData());
    else
        setCard(timingPlace, makeCard(timingPlace));
    if (auto* card = consistency())
        card->setSeries(model.dynamicConsistencyData());
    else
        setCard(consistencyPlace, makeCard(consistencyPlace));
    setCard(achievementsPlace, makeCard(achievementsPlace));
}

int ActivityListWidget::heightOf(juce::Component& card, int width) const
{
    // Cards of the ActivityCard family work out their height for the width. Others keep the height
    // they were created with, which is why their factories are given the width.
    if (auto* own = dynamic_cast<ActivityCard*>(&card))
        return own->heightForWidth(width);
    return card.getHeight();
}

void ActivityListWidget::layoutForWidth(int width)
{
    if (width != laidOutWidth_) {
        // Stored before the cards are made again, because makeCard() takes its width from this
        // member.
        laidOutWidth_ = width;
        // The day view's cards of other areas are made for a width: made again for the new one.
        if (shown_ && shown_->showsCards && shown_->type == ActivityType::day) {
            setCard(timingPlace, makeCard(timingPlace));
            setCard(consistencyPlace, makeCard(consistencyPlace));
        }
    }
    const int cardWidth = std::max(0, width - 2 * spacing);
    int y = 0;
    if (noData_ != nullptr) {
        const int height = noData_->heightForWidth(cardWidth);
        noData_->setBounds(spacing, 0, cardWidth, height);
        y = height + spacing;
    } else if (shown_) {
        // 16 at the top and after every place, also an empty one.
        y = spacing;
        // If only the first place holds a card, 100 high, y runs 16, 116, 132 and then gains 16
        // for each of the four empty places, ending at 196.
        for (auto& card : cards_) {
            if (card) {
                const int height = heightOf(*card, cardWidth);
                card->setBounds(spacing, y, cardWidth, height);
                y += height;
            }
            y += spacing;
        }
    }
    // With neither cards nor an empty state the height becomes 0. Setting the size here cannot
    // start another layout, since resized() does nothing.
    setSize(width, y);
}

void ActivityListWidget::resized()
{
    // Laid out by layoutForWidth(), which the owner calls when the width changes.
}

}  // namespace kelvanto
