#pragma once
// The "Dynamic Consistency" card: the overall value in its header; open, the two-ring gauge beside
// the hands and feet blocks. Opening the collapsible card makes a new gauge, which sweeps in on its
// own; new data while open is shown without a new sweep.

#include "models/classes/summary_dynamic_consistency.h"
#include "widgets/results/dynamic_consistency_graph.h"
#include "widgets/results/dynamic_consistency_item.h"
#include "widgets/results/summary_card.h"

#include <memory>
#include <optional>

namespace kelvanto {

class SummaryDynamicConsistencyWidget : public SummaryCard {
public:
    static constexpr const char* explanation = "Dynamic consistency is based on how consistent is your hit velocity while "
                                               "playing a song. Here you need to pay attention on "
                                               "how hard/soft you hit to be able to play perfectly.";
    static constexpr int itemGap = 24;

    SummaryDynamicConsistencyWidget(std::optional<SummaryDynamicConsistency> dynamicConsistency, std::function<void()> onExpanded,
                                    runtime::Scheduler& scheduler);
    ~SummaryDynamicConsistencyWidget() override;

    void setDynamicConsistency(std::optional<SummaryDynamicConsistency> dynamicConsistency);

    // The gauge while the card is open; null while it is collapsed.
    DynamicConsistencyGraph* graph() const { return graph_.get(); }
    DynamicConsistencyItem& item(DynamicConsistencyType type) { return type == DynamicConsistencyType::hands ? hands_ : feet_; }

protected:
    void expandedChanged() override;
    void layoutBody(juce::Rectangle<int> area) override;

private:
    std::optional<SummaryDynamicConsistency> dynamicConsistency_;
    std::unique_ptr<DynamicConsistencyGraph> graph_;
    DynamicConsistencyItem hands_, feet_;
};

}  // namespace kelvanto
