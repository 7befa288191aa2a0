#pragma once
// ScoringWidget: the row of five live counters over the highway, in the order missed, early,
// perfect, late, misplayed, each the number of the run's judged notes of that kind (every pass of
// a loop counts; only a reset clears them). It follows the song's highway holder.

#include "screens/playalong/score_item_widget.h"
#include "state/note_highway_model.h"

#include <array>
#include <memory>

namespace kelvanto {

class ScoringWidget : public juce::Component {
public:
    static constexpr int inset = 16;
    static constexpr std::array<TimingAccuracy, 5> order{TimingAccuracy::missed, TimingAccuracy::early, TimingAccuracy::perfect,
                                                         TimingAccuracy::late, TimingAccuracy::misplayed};

    ScoringWidget(NoteHighwayModel& highway, runtime::Scheduler& scheduler);

    // The number of the run's judged notes of that kind.
    static int countOf(const std::vector<NoteHit>& hits, TimingAccuracy accuracy);
    const ScoreItemWidget& item(TimingAccuracy accuracy) const;
    static int preferredHeight();

    void resized() override;

private:
    void update();

    NoteHighwayModel& highway_;
    std::array<std::unique_ptr<ScoreItemWidget>, 5> items_;
    runtime::Subscription highwayListener_;
};

}  // namespace kelvanto
