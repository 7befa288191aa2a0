/*
 * Keeps a selected period and its report in step while loads overlap. Changing the type or the
 * date clears the report and starts a load, which numbers itself, looks up the time zone, sends
 * the request and stores the answer only if no newer load has started. The card values are
 * recomputed from the report on each read. They take their dates from the selection and not from
 * the report, so the two must belong to the same period.
 */
#include "state/activity_model.h"

#include "services/api/activity_api_service.h"
#include "utils/time/local_calendar.h"
#include "services/platform/time_zone_name.h"

namespace kelvanto {

ActivityModel::Dependencies ActivityModel::Dependencies::withWebService(const platform::WallClock& clock,
                                                                        runtime::Scheduler& scheduler)
{
    return {
        .clock = clock,
        .scheduler = scheduler,
        .timeZoneName = [] { return runtime::completedTask(platform::localTimeZoneName()); },
        .fetchReport =
            [](const ActivityReportRequest& request) {
                return ActivityApiService::fetchActivityTracking(request.interval, request.start, request.end, request.detailed,
                                                                 request.timeZone);
            },
    };
}

// The initialisers read dependencies_ and not the moved-from parameter. This works because
// dependencies_ is declared before selectedDate_ and dateWatcher_ and is therefore built first.
ActivityModel::ActivityModel(Dependencies dependencies)
    : dependencies_(std::move(dependencies)),
      selectedDate_(dependencies_.clock.now()),
      dateWatcher_(dependencies_.clock, dependencies_.scheduler, [this] { notifyListeners(); })
{
}

ActivityModel::~ActivityModel()
{
    // Called in the destructor's body, while the members that a suspended refreshData uses still
    // exist.
    abandonTasks();
}

void ActivityModel::typeChanged(ActivityType type)
{
    selectedDate_ = dependencies_.clock.now();
    selectedType_ = type;
    // Cleared before the listeners are told, so that no card pairs the old period's figures with
    // the new dates.
    report_.reset();
    startRefresh();
    notifyListeners();
}

void ActivityModel::dateChanged(platform::Instant date)
{
    selectedDate_ = date;
    report_.reset();
    startRefresh();
    notifyListeners();
}

void ActivityModel::startRefresh()
{
    // Not awaited: a failure leaves the report absent and is only logged.
    [[maybe_unused]] auto load = refreshData();
}

ActivityReportRequest ActivityReportRequest::of(ActivityType type, platform::Instant date, std::string timeZone)
{
    const ActivityPeriod period = activityPeriod(type, date);
    return {
        .interval = std::string(activityRequestKind(type)),
        .start = platform::unixSeconds(period.start),
        .end = platform::unixSeconds(period.end),
        .detailed = activityRequestIsDetailed(type),
        .timeZone = std::move(timeZone),
    };
}

runtime::Task<void> ActivityModel::refreshData()
{
    // The period is fixed now; a change while the load runs starts a newer load, and the answer
    // of this one is then dropped.
    const std::uint64_t generation = ++loadGeneration_;
    // Copied because the selection can change while the coroutine is suspended; the request must
    // describe the period chosen at the start.
    const ActivityType type = selectedType_;
    const platform::Instant date = selectedDate_;
    loading_ = true;
    // Keeping the exception lets success and failure pass through the same generation check and
    // the same notification before it is rethrown.
    std::exception_ptr failure;
    std::optional<TrackingResponse> response;
    try {
        std::string timeZone = co_await dependencies_.timeZoneName();
        // The period's bounds in the zone the service is told, also after the system's zone changed.
        platform::followSystemTimeZone();
        response = co_await dependencies_.fetchReport(ActivityReportRequest::of(type, date, std::move(timeZone)));
    } catch (...) {
        failure = std::current_exception();
    }
    // If load 1 is waiting when a change starts load 2, then 1 != 2 and the older load leaves
    // here. It touches neither report_ nor loading_, since the newer load is still running and
    // will clear the flag itself. A failure still reaches whoever awaited the older load.
    if (generation != loadGeneration_) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    // Cleared before the notification, so that listeners reading isLoading() already see the load
    // as finished.
    loading_ = false;
    if (response)
        report_ = std::move(*response);
    // A failure is told too, so that a view waiting for the answer stops waiting.
    notifyListeners();
    if (failure)
        std::rethrow_exception(failure);
}

std::vector<PlaytimeDay> ActivityModel::playtime() const
{
    auto slot = [](platform::Instant date, const TrackingItemResponse& item) {
        return PlaytimeDay{date, {{PlaytimeType::freePlay, item.freePlayTime}, {PlaytimeType::courses, item.coursesTime}}};
    };
    if (!report_)
        return {};
    // The day view has a single entry, taken from the overall totals; the other views have one per
    // interval, with the interval's index giving its date.
    if (selectedType_ == ActivityType::day)
        return {slot(selectedDate_, report_->overall)};
    std::vector<PlaytimeDay> days;
    if (report_->intervals)
        for (std::size_t i = 0; i < report_->intervals->size(); ++i)
            days.push_back(slot(activitySlotDate(selectedType_, selectedDate_, static_cast<int>(i)), (*report_->intervals)[i]));
    return days;
}

std::optional<SummaryTimingAccuracy> ActivityModel::timingAccuracy() const
{
    if (!report_ || !report_->details)
        return std::nullopt;
    const TrackingDetailsResponse& notes = *report_->details;
    // Misplayed strokes are listed below but left out of this sum. With 60 perfect, 20 early, 10
    // late, 10 missed and 5 misplayed notes, judged is 100 and the perfect ratio 0.6.
    const std::int64_t judged = notes.perfectNotes + notes.earlyNotes + notes.lateNotes + notes.missedNotes;
    auto item = [](SummaryTimingAccuracyType type, std::int64_t count) {
        return SummaryTimingAccuracyItem{type, static_cast<int>(count)};
    };
    // A report with no judged notes gives a ratio of 0 instead of a division by zero. The casts to
    // double keep 60 / 100 from becoming 0 in integer division.
    return SummaryTimingAccuracy{
        .perfectRatio = judged == 0 ? 0.0 : static_cast<double>(notes.perfectNotes) / static_cast<double>(judged),
        .totalNotes = 0,
        .items = {item(SummaryTimingAccuracyType::perfect, notes.perfectNotes),
                  item(SummaryTimingAccuracyType::early, notes.earlyNotes),
                  item(SummaryTimingAccuracyType::late, notes.lateNotes),
                  item(SummaryTimingAccuracyType::missed, notes.missedNotes),
                  item(SummaryTimingAccuracyType::misplayed, notes.misplayedNotes)},
    };
}

std::optional<SummaryDynamicConsistency> ActivityModel::dynamicConsistency() const
{
    if (!report_)
        return std::nullopt;
    // Hands and feet weigh the same in the overall value, however many strokes each had: 0.8 and
    // 0.6 give 0.7.
    const double hands = report_->overall.dynamicConsistencyHands;
    const double feet = report_->overall.dynamicConsistencyFeet;
    return SummaryDynamicConsistency{
        .hands = {DynamicConsistencyType::hands, hands},
        .feet = {DynamicConsistencyType::feet, feet},
        .overall = (hands + feet) / 2.0,
    };
}

const std::vector<TrackingItemResponse>* ActivityModel::slotIntervals() const
{
    if (selectedType_ == ActivityType::day || !report_ || !report_->intervals)
        return nullptr;
    // Points into report_, so it is valid only until the report is reset or replaced. The callers
    // finish with it before they return.
    return &*report_->intervals;
}

std::vector<TimingAccuracyItem> ActivityModel::timingAccuracyData() const
{
    std::vector<TimingAccuracyItem> items;
    if (const auto* intervals = slotIntervals())
        for (std::size_t i = 0; i < intervals->size(); ++i)
            items.push_back(
                {(*intervals)[i].timingAccuracy, activitySlotDate(selectedType_, selectedDate_, static_cast<int>(i))});
    return items;
}

std::vector<DynamicConsistencyDay> ActivityModel::dynamicConsistencyData() const
{
    std::vector<DynamicConsistencyDay> days;
    // A null result skips the loop, so the day view and a report without intervals both give an
    // empty series.
    if (const auto* intervals = slotIntervals())
        for (std::size_t i = 0; i < intervals->size(); ++i) {
            const TrackingItemResponse& item = (*intervals)[i];
            days.push_back({{{item.dynamicConsistencyHands, DynamicConsistencyType::hands},
                             {item.dynamicConsistencyFeet, DynamicConsistencyType::feet}},
                            activitySlotDate(selectedType_, selectedDate_, static_cast<int>(i))});
        }
    return days;
}

ActivityNoDataType ActivityModel::noDataType() const
{
    // Compared with the clock on each read, so the answer for an unchanged selection turns from
    // noData to missed at midnight. The date watcher's notification makes the listeners read it
    // again.
    return platform::isSameLocalDate(selectedDate_, dependencies_.clock.now()) ? ActivityNoDataType::noData
                                                                               : ActivityNoDataType::missed;
}

}  // namespace kelvanto
