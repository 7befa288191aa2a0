#pragma once
// The Activity tab's state: the kind of period shown and a date inside it, the period's report
// from the web service, and the values the tab's cards derive from it. One instance lives for the
// app's life, so the chosen period survives tab switches and signing out.

#include "models/classes/activity_period.h"
#include "models/classes/activity_values.h"
#include "models/classes/summary_dynamic_consistency.h"
#include "models/classes/summary_timing_accuracy.h"
#include "models/enums/activity_type.h"
#include "models/responses/tracking_response.h"
#include "runtime/Observable.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "services/platform/local_date_watcher.h"
#include "utils/time/wall_clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// What a period's report is asked for with.
struct ActivityReportRequest {
    std::string interval;  // "days" or "months"
    std::int64_t start = 0;  // Unix seconds, inclusive
    std::int64_t end = 0;  // Unix seconds, exclusive
    bool detailed = false;
    std::string timeZone;

    // The request for the period of `type` that contains `date`.
    static ActivityReportRequest of(ActivityType type, platform::Instant date, std::string timeZone);
    bool operator==(const ActivityReportRequest&) const = default;
};

class ActivityModel : public runtime::Observable, public runtime::TaskOwner {
public:
    struct Dependencies {
        const platform::WallClock& clock;
        // Runs the once-a-minute check of the local date.
        runtime::Scheduler& scheduler;
        // The local time-zone name, as the platform gives it.
        std::function<runtime::Task<std::string>()> timeZoneName;
        // Fetches a period's report from the web service.
        std::function<runtime::Task<TrackingResponse>(const ActivityReportRequest&)> fetchReport;

        // The system's time-zone name and the web service's activity endpoint.
        static Dependencies withWebService(const platform::WallClock& clock, runtime::Scheduler& scheduler);
    };

    // The day view of now, with no report; nothing is loaded until the Activity tab asks.
    explicit ActivityModel(Dependencies dependencies);
    ~ActivityModel() override;

    ActivityType selectedType() const noexcept { return selectedType_; }
    platform::Instant selectedDate() const noexcept { return selectedDate_; }
    const std::optional<TrackingResponse>& report() const noexcept { return report_; }
    // Whether the newest load has not answered yet.
    bool isLoading() const noexcept { return loading_; }

    // Shows the current period of `type` (also when it is already selected): the date becomes
    // now, the report is dropped and reloaded; notifies.
    void typeChanged(ActivityType type);
    // Shows the period of `date`: the report is dropped and reloaded; notifies.
    void dateChanged(platform::Instant date);

    // Loads the report of the selected period, keeping the present one meanwhile. The period is
    // fixed when the call starts; when a newer load has started by the time the answer comes, the
    // answer is dropped, so the report is always the selected period's. Fails with the web
    // service's or the time-zone lookup's error, leaving the report as it was.
    runtime::Task<void> refreshData();

    // Derived from the report on every read.
    std::vector<PlaytimeDay> playtime() const;
    std::optional<SummaryTimingAccuracy> timingAccuracy() const;
    std::optional<SummaryDynamicConsistency> dynamicConsistency() const;
    std::vector<TimingAccuracyItem> timingAccuracyData() const;
    std::vector<DynamicConsistencyDay> dynamicConsistencyData() const;
    // noData when the selected date is today, missed for any other date.
    ActivityNoDataType noDataType() const;

private:
    // The report's intervals for the slot series, none in the day view.
    const std::vector<TrackingItemResponse>* slotIntervals() const;
    void startRefresh();

    Dependencies dependencies_;
    ActivityType selectedType_ = ActivityType::day;
    platform::Instant selectedDate_;
    std::optional<TrackingResponse> report_;
    std::uint64_t loadGeneration_ = 0;
    bool loading_ = false;
    // Tells the tab to rebuild when the local date changes ("Today" moves on at midnight).
    platform::LocalDateWatcher dateWatcher_;
};

}  // namespace kelvanto
