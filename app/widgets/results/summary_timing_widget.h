#pragma once
// The "Timing Accuracy" card: the share of perfect hits in its header and a bar per timing kind
// below. The bars grow with an elastic curve over a second, 600 ms after the card appears, again
// 600 ms after the collapsible card is opened, and right after the next frame when new data brings
// different counts (a rebuild with the same counts leaves them standing).

#include "models/classes/summary_timing_accuracy.h"
#include "widgets/results/summary_card.h"
#include "widgets/results/summary_timing_graph_painter.h"

#include <optional>

namespace kelvanto {

class SummaryTimingWidget : public SummaryCard {
public:
    static constexpr const char* explanation =
        "The timing accuracy is based on how accurate are you on hitting the notes while coming down on the note highway.";
    static constexpr runtime::Milliseconds graphDuration{1000};
    static constexpr runtime::Milliseconds graphDelay{600};
    static constexpr int collapsibleGraphHeight = 200;
    static constexpr int openGraphHeight = 230;
    static constexpr int totalNotesGap = 16;

    SummaryTimingWidget(std::optional<SummaryTimingAccuracy> timingAccuracy, std::function<void()> onExpanded,
                        runtime::Scheduler& scheduler);
    ~SummaryTimingWidget() override;

    // A new build with this data.
    void setTimingAccuracy(std::optional<SummaryTimingAccuracy> timingAccuracy);

    const SummaryTimingGraphPainter& painter() const { return graph_.painter; }
    juce::Rectangle<int> graphBounds() const { return graph_.getBounds(); }
    double graphProgress() const { return animation_.value(); }

    void paint(juce::Graphics& g) override;

protected:
    void expandedChanged() override;
    void layoutBody(juce::Rectangle<int> area) override;

private:
    class Graph : public juce::Component {
    public:
        void paint(juce::Graphics& g) override;
        SummaryTimingGraphPainter painter;
    };

    void startGraph(runtime::Milliseconds delay);

    std::optional<SummaryTimingAccuracy> timingAccuracy_;
    std::optional<SummaryTimingAccuracy> previousTimingAccuracy_;
    StyledText totalNotes_;
    Graph graph_;
    runtime::AnimationController animation_;
    runtime::Subscription animationListening_;
    runtime::ScheduledWork pendingStart_;
};

}  // namespace kelvanto
