/*
 * Keeps five counters in step with the highway model's judged notes. Each notification recounts
 * the whole hit list per counter and passes the totals to setCount, which ignores equal values, so
 * only changed counters repaint.
 */
#include "screens/playalong/scoring_widget.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {

ScoringWidget::ScoringWidget(NoteHighwayModel& highway, runtime::Scheduler& scheduler)
    : highway_(highway)
{
    setInterceptsMouseClicks(false, false);
    for (size_t i = 0; i < order.size(); ++i) {
        items_[i] = std::make_unique<ScoreItemWidget>(order[i], scheduler);
        addAndMakeVisible(*items_[i]);
    }
    highwayListener_ = highway_.addListener([this] { update(); });
    update();
}

int ScoringWidget::countOf(const std::vector<NoteHit>& hits, TimingAccuracy accuracy)
{
    return static_cast<int>(
        std::count_if(hits.begin(), hits.end(), [accuracy](const NoteHit& hit) { return hit.accuracy == accuracy; }));
}

const ScoreItemWidget& ScoringWidget::item(TimingAccuracy accuracy) const
{
    // The accuracy must be one of those in `order`, whose positions match items_; otherwise the
    // index would be past the end.
    const auto found = std::find(order.begin(), order.end(), accuracy);
    return *items_[static_cast<size_t>(found - order.begin())];
}

int ScoringWidget::preferredHeight()
{
    return 2 * inset + static_cast<int>(std::ceil(ScoreItemWidget::preferredHeight()));
}

void ScoringWidget::update()
{
    for (auto& item : items_)
        item->setCount(countOf(highway_.noteHits(), item->accuracy()));
}

void ScoringWidget::resized()
{
    const auto area = getLocalBounds().reduced(inset);
    const float share = static_cast<float>(area.getWidth()) / static_cast<float>(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        // Rounding the shared edges rather than the widths leaves no gaps: 343 units give edges at
        // 0, 69, 137, 206, 274 and 343.
        const int left = area.getX() + juce::roundToInt(share * static_cast<float>(i));
        const int right = area.getX() + juce::roundToInt(share * static_cast<float>(i + 1));
        items_[i]->setBounds(left, area.getY(), right - left, area.getHeight());
    }
}

}  // namespace kelvanto
