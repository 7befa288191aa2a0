#pragma once
// NoteAnimationWidget: the hit meter of one device. Every stroke from that device fills the bar in
// proportion to its velocity within at most 50 ms; 150 ms after the bar has risen it falls back,
// over a time that grows with the velocity (500 ms at full strength). Strokes of other devices and
// strokes played on the screen leave it still, so the player can tell the sensors apart by
// striking them.

#include "state/notes_model.h"
#include "runtime/AnimationController.h"
#include "utils/lifetime/alive_token.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace kelvanto {

class NoteAnimationWidget : public juce::Component {
public:
    static constexpr runtime::Milliseconds riseDuration{50};
    static constexpr runtime::Milliseconds fullFallDuration{500};
    static constexpr runtime::Milliseconds holdBeforeFall{150};
    static constexpr int width = 72;
    static constexpr int height = 8;
    static constexpr const char* barKey = "assets/images/connection/note-component.png";
    static constexpr const char* hitKey = "assets/images/connection/note-component-hit.png";

    // `notesModel` and `scheduler` must outlive the widget.
    NoteAnimationWidget(std::string deviceId, NotesModel& notesModel, runtime::Scheduler& scheduler);
    ~NoteAnimationWidget() override;

    const std::string& deviceId() const { return deviceId_; }
    // The controller's value: the last stroke's velocity / 128 at the top of a hit.
    double level() const { return animationController_.value(); }
    // The share of the bar shown filled: the level through an ease-in curve.
    double filledFraction() const;
    // The fill's opacity: the level through an ease-out curve.
    double fillOpacity() const;
    runtime::Milliseconds fallDuration() const { return fallDuration_; }

    void paint(juce::Graphics& g) override;

private:
    void notesChanged();
    void riseCompleted();

    std::string deviceId_;
    NotesModel& notesModel_;
    runtime::Scheduler& scheduler_;
    runtime::AnimationController animationController_;
    runtime::Milliseconds fallDuration_ = fullFallDuration;
    uint64_t lastSeenStroke_;
    runtime::ScheduledWork pendingFall_;
    runtime::Subscription ticks_;
    runtime::Subscription status_;
    runtime::Subscription noteListener_;
    AliveToken alive_;
};

}  // namespace kelvanto
