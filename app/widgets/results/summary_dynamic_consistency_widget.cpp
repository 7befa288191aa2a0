/*
 * Keeps a results card's header score, its gauge and its hands and feet blocks in step with one
 * optional set of figures. The constructor adds the blocks hidden, stores the data and then
 * applies the open or closed state. Later calls arrive either as new data or as a change of
 * expansion, and both end in a new layout pass. The gauge is owned through a pointer that is null
 * while the card is closed or has no data, so code touching it checks that first.
 */
#include "widgets/results/summary_dynamic_consistency_widget.h"

namespace kelvanto {

SummaryDynamicConsistencyWidget::SummaryDynamicConsistencyWidget(std::optional<SummaryDynamicConsistency> dynamicConsistency,
                                                                 std::function<void()> onExpanded, runtime::Scheduler& scheduler)
    : SummaryCard("Dynamic Consistency", explanation, std::move(onExpanded), scheduler),
      hands_(SummaryDynamicConsistencyItem{DynamicConsistencyType::hands, 0.0}),
      feet_(SummaryDynamicConsistencyItem{DynamicConsistencyType::feet, 0.0})
{
    body().addChildComponent(hands_);
    body().addChildComponent(feet_);
    setDynamicConsistency(std::move(dynamicConsistency));
    // Must follow the data, because it tests dynamicConsistency_ to decide whether to show the
    // blocks and build the gauge.
    expandedChanged();
}

SummaryDynamicConsistencyWidget::~SummaryDynamicConsistencyWidget() = default;

void SummaryDynamicConsistencyWidget::setDynamicConsistency(std::optional<SummaryDynamicConsistency> dynamicConsistency)
{
    dynamicConsistency_ = std::move(dynamicConsistency);
    if (!dynamicConsistency_) {
        setScore(std::nullopt);
        graph_.reset();
        return;
    }
    hands_.setItem(dynamicConsistency_->hands);
    feet_.setItem(dynamicConsistency_->feet);
    if (graph_)
        graph_->setDynamicConsistency(*dynamicConsistency_);
    setScore(dynamicConsistency_->overall);
    resized();
}

void SummaryDynamicConsistencyWidget::expandedChanged()
{
    const bool open = isExpanded() && dynamicConsistency_.has_value();
    hands_.setVisible(open);
    feet_.setVisible(open);
    if (!open) {
        graph_.reset();
    } else if (!graph_) {
        // Reached only when no gauge exists yet, so a repeated call on an open card keeps the
        // running one.
        graph_ = std::make_unique<DynamicConsistencyGraph>(*dynamicConsistency_, scheduler_);
        body().addAndMakeVisible(*graph_);
    }
    resized();
}

void SummaryDynamicConsistencyWidget::layoutBody(juce::Rectangle<int> area)
{
    // The gauge and the column of blocks, with the free width spread evenly around them.
    area = area.reduced(sideMargin(), 0);
    const auto handsSize = hands_.preferredSize();
    const auto feetSize = feet_.preferredSize();
    const int columnWidth = std::max(handsSize.x, feetSize.x);
    // With a gauge of 150 and a column of 130 in a width of 400, the gap is 120 / 3 = 40. In too
    // narrow an area it stays 0, so the gauge keeps to the left edge instead of moving out of it.
    const int gap = std::max(0, (area.getWidth() - DynamicConsistencyGraph::size - columnWidth) / 3);
    if (graph_)
        graph_->setSquare({area.getX() + gap, area.getCentreY() - DynamicConsistencyGraph::size / 2,
                           DynamicConsistencyGraph::size, DynamicConsistencyGraph::size});
    const int columnLeft = area.getX() + 2 * gap + DynamicConsistencyGraph::size;
    const int blocksHeight = handsSize.y + itemGap + feetSize.y;
    const int top = area.getCentreY() - blocksHeight / 2;
    hands_.setBounds(columnLeft, top, handsSize.x, handsSize.y);
    feet_.setBounds(columnLeft, top + handsSize.y + itemGap, feetSize.x, feetSize.y);
}

}  // namespace kelvanto
