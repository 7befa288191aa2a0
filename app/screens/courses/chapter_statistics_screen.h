#pragma once
// The chapter's statistics sheet: a "Best" / "Latest" switch over the timing accuracy card and the
// dynamic consistency card of the chosen result. It opens on "Best". A card is built again only
// when its figures change, so switching between equal results does not replay its animation.

#include "models/classes/summary_dynamic_consistency.h"
#include "models/classes/summary_timing_accuracy.h"
#include "models/responses/tracking_response.h"
#include "screens/courses/chapter_services.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace kelvanto {

class KelvantoSwitch;
class PageScaffold;

class ChapterStatisticsScreen : public juce::Component {
public:
    static constexpr int switchWidth = 232;
    static constexpr int listInset = 16;

    // The cards come from `services`' makers.
    ChapterStatisticsScreen(TrackingChapterResponse report, const ChapterServices& services);
    ~ChapterStatisticsScreen() override;

    // 0 "Best", 1 "Latest".
    int selectedReportIndex() const { return selectedReportIndex_; }
    void selectReport(int index);
    // The chosen report's figures, for the two cards.
    std::optional<SummaryTimingAccuracy> timingAccuracy() const;
    SummaryDynamicConsistency dynamicConsistency() const;

    juce::Component* timingCard() const { return timingCard_.get(); }
    juce::Component* dynamicsCard() const { return dynamicsCard_.get(); }
    KelvantoSwitch& reportSwitch() const { return *switch_; }

    void resized() override;

private:
    class Body;

    const TrackingResponse& chosenReport() const;
    void rebuildCards();
    void layoutList();

    TrackingChapterResponse report_;
    ChapterServices services_;
    int selectedReportIndex_ = 0;
    int cardsWidth_ = -1;
    std::optional<SummaryTimingAccuracy> shownTiming_;
    std::optional<SummaryDynamicConsistency> shownDynamics_;
    std::unique_ptr<KelvantoSwitch> switch_;
    std::unique_ptr<juce::Viewport> viewport_;
    std::unique_ptr<juce::Component> list_;
    std::unique_ptr<juce::Component> timingCard_, dynamicsCard_;
    Body* body_ = nullptr;
    std::unique_ptr<PageScaffold> scaffold_;
};

}  // namespace kelvanto
