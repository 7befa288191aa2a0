#pragma once
// PlayAlongScreen: the screen of one run of a chapter level: the left pane (a navigator of its
// own whose first page is the song's pane) beside the note highway, with the live counters (and
// in performance the grade bar) over the highway. It owns the song's three holders; it opens the
// results once per performance, after the play session's upload; back navigation never closes
// it. Going away it stops the song on the host and clears the song's registration with the
// dispatcher, unless a newer song has registered since.

#include "runtime/AnimationController.h"
#include "runtime/Task.h"
#include "screens/playalong/play_along_holders.h"
#include "state/note_highway_clock.h"
#include "state/running_song.h"
#include "widgets/navigation/navigator.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kelvanto {

class HighwayLeftWidget;
class NoteHighwayArea;
class ScoringWidget;
class SensorsModel;

class PlayAlongScreen : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr int leftPaneWidth = 375;
    static constexpr int dividerWidth = 1;
    static constexpr int practiceColumnWidth = 521;
    static constexpr int performanceColumnWidth = 616;
    static constexpr int gradeBarHeight = 50;
    static constexpr runtime::Milliseconds columnFade{300};
    static inline const juce::Colour background{Theme::pageBackground};
    static inline const juce::Colour dividerColour{Theme::lineGrey};

    // The app-wide holders and program commands the screen keeps while the song runs.
    using Services = RunningSongServices;

    PlayAlongScreen(SongHolders holders, Services services);
    ~PlayAlongScreen() override;

    // The play-along screen on show (the pause dialog and the song menu reach the running song
    // through it); null when there is none.
    static PlayAlongScreen* current();
    // What back navigation (Escape) on the screen does instead of closing it: the app makes it
    // the song menu's "stop" (pause a performance, offer to leave practice). Nothing when empty.
    static std::function<void()>& backNavigation();

    NoteHighwayModel& highway() const { return *holders_.highway; }
    PlaybackModel& playback() const { return *holders_.playback; }
    DurationModel& duration() const { return *holders_.duration; }
    Navigator& leftPane() { return leftPane_; }
    HighwayLeftWidget& leftWidget() const { return *leftWidget_; }
    NoteHighwayArea& highwayArea() const { return *area_; }
    NoteHighwayClock& clock() const { return *clock_; }
    ScoringWidget& counters() const { return *counters_; }
    juce::Component* gradeBar() const { return gradeBar_.get(); }
    juce::Component& scoreColumn() const { return *column_; }
    int columnWidth() const;
    // How often the end of a performance has opened the results (once per run).
    int resultsOpened() const { return resultsOpened_; }

    // Closes this screen's own route; false when it is not on a navigator's stack.
    bool close();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    void highwayChanged();
    runtime::Task<void> calculateAchievements(std::optional<NoteHighwaySummary> summary);
    runtime::Task<void> openResults(NoteHighwaySummary summary);

    SongHolders holders_;
    Services services_;
    PlayAlongHolders viewHolders_;
    std::unique_ptr<NoteHighwayClock> clock_;
    Navigator leftPane_;
    HighwayLeftWidget* leftWidget_ = nullptr;
    std::unique_ptr<NoteHighwayArea> area_;
    std::unique_ptr<juce::Component> column_;
    std::unique_ptr<juce::Component> gradeBar_;
    std::unique_ptr<ScoringWidget> counters_;
    runtime::AnimationController columnOpacity_;
    double columnTarget_ = 1.0;
    bool resultsOpening_ = false;
    int resultsOpened_ = 0;
    runtime::Subscription highwayListener_, playbackListener_, opacityListener_;
};

}  // namespace kelvanto
