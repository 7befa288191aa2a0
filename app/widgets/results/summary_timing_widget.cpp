/*
 * Drives a timing card's bar graph from an animation clock: each tick passes the clock's value to
 * the painter and repaints the graph. At most one start is pending at a time, since scheduling a
 * new one cancels the last, whether it comes from creation, from opening the card or from changed
 * counts. The total line is painted by the card itself, so the layout has to leave room for it
 * above the graph.
 */
#include "widgets/results/summary_timing_widget.h"

#include "utils/styles/text_theme.h"

namespace kelvanto {
namespace {

// Compares counts by position; an item past the end of the previous list also counts as a change.
bool countsDiffer(const SummaryTimingAccuracy& current, const SummaryTimingAccuracy& previous)
{
    for (size_t i = 0; i < current.items.size(); ++i)
        if (i >= previous.items.size() || current.items[i].count != previous.items[i].count)
            return true;
    return false;
}

}  // namespace

void SummaryTimingWidget::Graph::paint(juce::Graphics& g)
{
    painter.paint(g, {static_cast<float>(getWidth()), static_cast<float>(getHeight())});
}

SummaryTimingWidget::SummaryTimingWidget(std::optional<SummaryTimingAccuracy> timingAccuracy, std::function<void()> onExpanded,
                                         runtime::Scheduler& scheduler)
    : SummaryCard("Timing Accuracy", explanation, std::move(onExpanded), scheduler),
      animation_(scheduler, graphDuration)
{
    body().addChildComponent(graph_);
    animationListening_ = animation_.addListener([this] {
        graph_.painter.setProgress(animation_.value());
        graph_.repaint();
    });
    // The first data does not schedule a start of its own, as there is nothing earlier to compare
    // it with, so the first growth is set going here.
    startGraph(graphDelay);
    setTimingAccuracy(std::move(timingAccuracy));
    expandedChanged();
}

SummaryTimingWidget::~SummaryTimingWidget()
{
    // The waiting callback captures this, so it must not run once the widget is gone.
    pendingStart_.cancel();
}

void SummaryTimingWidget::setTimingAccuracy(std::optional<SummaryTimingAccuracy> timingAccuracy)
{
    timingAccuracy_ = std::move(timingAccuracy);
    if (!timingAccuracy_) {
        setScore(std::nullopt);
        return;
    }
    if (previousTimingAccuracy_ && countsDiffer(*timingAccuracy_, *previousTimingAccuracy_)) {
        animation_.setValue(0.0);
        pendingStart_.cancel();
        pendingStart_ =
            scheduler_.postAfterNextFrame([this] { animation_.animateTo(1.0, graphDuration, runtime::Curves::elasticOut); });
    }
    // Left as it is when data is missing, so the next data is compared with the last that arrived.
    previousTimingAccuracy_ = timingAccuracy_;
    graph_.painter.setItems(timingAccuracy_->items);
    totalNotes_ = StyledText("Total notes: " + juce::String(timingAccuracy_->totalNotes), text_themes::textTheme.bodyText2);
    totalNotes_.layout(1.0e6f, false);
    setScore(timingAccuracy_->perfectRatio);
    resized();
    graph_.repaint();
}

void SummaryTimingWidget::startGraph(runtime::Milliseconds delay)
{
    pendingStart_.cancel();
    pendingStart_ =
        scheduler_.postAfter(delay, [this] { animation_.animateTo(1.0, graphDuration, runtime::Curves::elasticOut); });
}

void SummaryTimingWidget::expandedChanged()
{
    graph_.setVisible(isExpanded());
    // Opening the card grows the bars again.
    if (isExpanded() && isCollapsible()) {
        // Back to zero at once, so the opened card shows empty tracks until the delay has passed.
        animation_.setValue(0.0);
        startGraph(graphDelay);
    }
}

void SummaryTimingWidget::paint(juce::Graphics& g)
{
    SummaryCard::paint(g);
    if (!isExpanded() || !isCollapsible())
        return;
    // "Total notes: n" heads the open body, clipped with it while it moves.
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(body().getBounds());
    totalNotes_.draw(g, {static_cast<float>(sideMargin()), static_cast<float>(body().getY())});
}

void SummaryTimingWidget::layoutBody(juce::Rectangle<int> area)
{
    if (isCollapsible()) {
        const int lineHeight = static_cast<int>(std::ceil(totalNotes_.height()));
        // Leaves room for the line that paint draws: a text height of 19.2 takes 20 + 16 = 36 off
        // the top.
        area.removeFromTop(lineHeight + totalNotesGap);
        graph_.setBounds(area.withHeight(collapsibleGraphHeight));
    } else {
        graph_.setBounds(area.withHeight(openGraphHeight));
    }
}

}  // namespace kelvanto
