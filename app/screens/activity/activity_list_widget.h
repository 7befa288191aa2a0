#pragma once
// The Activity tab's list: for the selected period the streak card (day and week), the playtime
// card, the timing and consistency cards and the achievements (day and week), or the empty state
// when less than five minutes were played. A change of period empties it at once and builds new
// cards (their animations run again) when the report arrives, fading in; a refreshed report of
// the same period goes into the cards already shown.

#include "runtime/AnimationController.h"
#include "screens/activity/activity_card.h"
#include "screens/activity/activity_view_factories.h"
#include "state/activity_model.h"
#include "state/course_model.h"

namespace kelvanto {

class ActivityStreakWidget;
class ActivityPlaytimeWidget;
class ActivityTimingWidget;
class ActivityDynamicConsistencyWidget;
class ActivityNoDataWidget;

class ActivityListWidget : public juce::Component {
public:
    // Less overall play than this shows the empty state.
    static constexpr std::int64_t minimumSeconds = 300;
    static constexpr int spacing = 16;
    static constexpr runtime::Milliseconds fadeDuration{300};

    struct Context {
        ActivityModel& model;
        const CourseModel& courses;
        const platform::WallClock& clock;
        runtime::Scheduler& scheduler;
        ActivityViewFactories views;
        juce::String baseUrl;
    };

    explicit ActivityListWidget(Context context);
    ~ActivityListWidget() override;

    // Follows the model (called on each of its notifications and on course changes).
    void update();
    // Suggests a course of the changed course list in the empty state.
    void coursesChanged();
    // Lays the list out at `width` and takes the height it needs.
    void layoutForWidth(int width);

    // What the list shows now, top to bottom (null where a place is empty).
    ActivityNoDataWidget* noData() const { return noData_.get(); }
    ActivityStreakWidget* streak() const;
    ActivityPlaytimeWidget* playtime() const;
    ActivityTimingWidget* timing() const;
    ActivityDynamicConsistencyWidget* consistency() const;
    juce::Component* achievements() const;
    juce::Component* dayTimingCard() const;
    juce::Component* dayConsistencyCard() const;
    bool isEmpty() const;

    void resized() override;

private:
    struct PeriodKey {
        ActivityType type;
        platform::Instant date;
        bool showsCards;
        ActivityNoDataType noDataType;
        bool operator==(const PeriodKey&) const = default;
    };
    enum Place { streakPlace, playtimePlace, timingPlace, consistencyPlace, achievementsPlace, placeCount };

    void clear();
    void build();
    void makeNoData();
    void refreshCards();
    std::unique_ptr<juce::Component> makeCard(Place place);
    void setCard(Place place, std::unique_ptr<juce::Component> card);
    int heightOf(juce::Component& card, int width) const;

    Context context_;
    std::optional<PeriodKey> shown_;
    std::optional<TrackingResponse> shownReport_;
    int laidOutWidth_ = 0;
    std::array<std::unique_ptr<juce::Component>, placeCount> cards_;
    std::unique_ptr<ActivityNoDataWidget> noData_;
    runtime::AnimationController fade_;
    runtime::Subscription fadeListening_;
};

}  // namespace kelvanto
