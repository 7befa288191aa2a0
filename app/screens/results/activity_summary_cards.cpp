/*
 * Supplies the two day-view makers that build the timing and consistency cards, and returns the
 * other makers as they were passed in.
 */
#include "screens/results/activity_summary_cards.h"

#include "runtime/Task.h"
#include "widgets/results/summary_dynamic_consistency_widget.h"
#include "widgets/results/summary_timing_widget.h"

namespace kelvanto {
namespace {

template <typename Card> std::unique_ptr<juce::Component> sized(std::unique_ptr<Card> card, int width)
{
    // The height is asked for the same width that is set, so the card arrives fully sized and its
    // container only has to position it.
    card->setSize(width, card->heightForWidth(width));
    return card;
}

}  // namespace

ActivityViewFactories withSummaryCards(ActivityViewFactories views)
{
    views.dayTimingCard = [](const SummaryTimingAccuracy& timing, int width) {
        return sized(std::make_unique<SummaryTimingWidget>(timing, nullptr, runtime::taskScheduler()), width);
    };
    views.dayConsistencyCard = [](const SummaryDynamicConsistency& consistency, int width) {
        return sized(std::make_unique<SummaryDynamicConsistencyWidget>(consistency, nullptr, runtime::taskScheduler()), width);
    };
    return views;
}

}  // namespace kelvanto
