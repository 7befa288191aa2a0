#pragma once
// The views the Activity tab shows but other areas own: the play-along summary cards of the day
// view, the reward pictures of an achievement, and the course card the empty state suggests. The
// tab is handed a maker for each; a maker left empty leaves its place empty.

#include "models/classes/summary_dynamic_consistency.h"
#include "models/classes/summary_timing_accuracy.h"
#include "models/database/course.h"
#include "models/responses/tracking_response.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kelvanto {

struct ActivityViewFactories {
    // Each returns the view at its own height for the given width.
    std::function<std::unique_ptr<juce::Component>(const SummaryTimingAccuracy&, int width)> dayTimingCard;
    std::function<std::unique_ptr<juce::Component>(const SummaryDynamicConsistency&, int width)> dayConsistencyCard;
    std::function<std::unique_ptr<juce::Component>(const Course&, int width)> courseCard;
    // An achievement's picture, sized by the tab: the drum head with the chapter's cover (100 x 56),
    // the earned rods (17 x 27 each, inside the 104 x 56 badge) or the course's keys (20 x 50).
    std::function<std::unique_ptr<juce::Component>(const TrackingAchievementResponse&, const juce::String& coverUrl)>
        achievementPicture;
};

}  // namespace kelvanto
