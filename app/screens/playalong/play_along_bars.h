#pragma once
// The two bars the play-along shows but does not build itself: the grade bar over the counters
// (performance) and the song scrubber in the left pane's bottom panel: the app's own
// (play_along_app_views.h) unless a test sets others.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kelvanto {

class DurationModel;
class NoteHighwayModel;
class PlaybackModel;

struct PlayAlongBars {
    // The grade bar, 50 units high: value getGrade / 0.8, the level of the highway's difficulty.
    std::function<std::unique_ptr<juce::Component>(NoteHighwayModel& highway)> gradeBar;
    // The song scrubber of the bottom panel; its height is its own (getHeight after creation).
    std::function<std::unique_ptr<juce::Component>(NoteHighwayModel& highway, PlaybackModel& playback, DurationModel& duration)>
        scrubber;
};

PlayAlongBars& playAlongBars();

}  // namespace kelvanto
