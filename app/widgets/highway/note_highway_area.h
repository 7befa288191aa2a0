#pragma once
// NoteHighwayArea: the note highway as the play-along screen shows it right of its left pane:
// the beat rings, the highway painter's canvas over them and the lane icon row, laid out for the
// area's size and driven by the frame tick. It reads the running song's holders and the highway
// clock; it repaints only itself, and only on frames where something it draws has moved. The
// pictures it draws are prepared when its size or the display changes, never while painting.

#include "runtime/Observable.h"
#include "runtime/Scheduler.h"
#include "state/duration_model.h"
#include "state/hover_model.h"
#include "state/note_highway_clock.h"
#include "state/note_highway_model.h"
#include "widgets/highway/highway_images.h"
#include "widgets/highway/highway_note_index.h"
#include "widgets/highway/note_highway_drum_icons.h"
#include "widgets/highway/note_highway_layout.h"
#include "widgets/highway/note_highway_painter.h"
#include "widgets/highway/streak_text.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace kelvanto {

class AssetBundle;

class NoteHighwayArea : public juce::Component {
public:
    struct Holders {
        NoteHighwayModel& highway;
        DurationModel& duration;
        // The highway time to show: the highway clock's (see clockTime()).
        std::function<double()> highwayTime;
        HoverModel& hover;
        const PadNoteLookup& drumKit;
        runtime::Observable* drumKitChanges = nullptr;  // notifies when the selected kit changes
        runtime::Scheduler& scheduler;  // its frame tick drives the area
    };

    // Everything given must outlive the area. Create it after the highway clock, so that on each
    // frame the clock has moved before the area looks.
    explicit NoteHighwayArea(Holders holders, AssetBundle* bundle = nullptr);

    // The highway time source of a highway clock.
    static std::function<double()> clockTime(const NoteHighwayClock& clock)
    {
        return [&clock] { return clock.highwayTime(); };
    }
    ~NoteHighwayArea() override;

    // The display's device pixel ratio, for the pictures' resolution; the area's display's by
    // default.
    void setDisplayScale(double devicePixelRatio);

    const NoteHighwayLayout& layout() const { return layout_; }
    const HighwayImages& images() const { return images_; }
    NoteHighwayDrumIcons& drumIcons() { return icons_; }

    // One frame of the tick: asks for a repaint when anything drawn has moved since the last
    // painted frame (or a flash runs).
    void frameTick();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

private:
    // What a frame shows, to tell whether the next one differs.
    struct Shown {
        double highwayTime = 0.0;
        double currentTime = 0.0;
        std::optional<int> countdownTick;
        int streak = 0;
        size_t hits = 0;
        double songBpm = 0.0;
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const;
    void updateNotes(bool compareContent);
    void prepareImages();
    void followDisplayScale();
    void prepareTrackShadow();

    Holders holders_;
    HighwayImages images_;
    StreakText streakText_;
    HighwayNoteIndex notes_;
    // Prepared with the layout: it never moves.
    PlacedImage trackShadow_;
    NoteHighwayLayout layout_;
    NoteHighwayDrumIcons icons_;
    double displayScale_ = 1.0;
    bool displayScaleGiven_ = false;
    std::optional<Shown> lastPainted_;
    runtime::Subscription highwaySubscription_;
    runtime::ScheduledWork frames_;
};

}  // namespace kelvanto
