#pragma once
// PlaybackControls: the practice transport under the song scrubber, a centred row of image
// buttons: metronome (opens the tempo sheet), volume (opens the volume sheet), play (count-in,
// then play) and loop (the section strip). It unfolds to 94 units while a practice run is paused
// and folds to 1 otherwise, over 300 ms; in performance it stays empty and folded.

#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"
#include "state/note_highway_model.h"
#include "state/playback_model.h"
#include "widgets/image_button.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kelvanto {

class PlaybackControls : public juce::Component {
public:
    static constexpr float smallButton = 48.0f;
    static constexpr float playButton = 94.0f;
    static constexpr float gap = 8.0f;
    static constexpr float trailingGap = 56.0f;
    static constexpr float foldedHeight = 1.0f;
    static constexpr runtime::Milliseconds foldLength{300};
    static inline const juce::Colour playBackground{Theme::pageBackground};

    static constexpr const char* metronomeKey = "assets/images/learn/metronome-button.png";
    static constexpr const char* selectedMetronomeKey = "assets/images/learn/selected-metronome-button.png";
    static constexpr const char* volumeKey = "assets/images/learn/volume-button.png";
    static constexpr const char* playKey = "assets/images/learn/play-button.png";
    static constexpr const char* loopKey = "assets/images/learn/loop-button.png";
    static constexpr const char* selectedLoopKey = "assets/images/learn/selected-loop-button.png";

    struct Actions {
        std::function<void()> openTempoSheet;
        std::function<void()> openVolumeSheet;
    };

    PlaybackControls(NoteHighwayModel& highway, PlaybackModel& playback, Actions actions, runtime::Scheduler& scheduler);
    ~PlaybackControls() override;

    // The row's height now (it animates between 1 and 94).
    float rowHeight() const { return static_cast<float>(height_.value()); }
    // Called whenever rowHeight changes, so the panel lays itself out again.
    std::function<void()> onHeightChanged;

    ImageButton* metronomeButton() const { return metronome_.get(); }
    ImageButton* volumeButton() const { return volume_.get(); }
    ImageButton* playButtonView() const { return play_.get(); }
    ImageButton* loopButton() const { return loop_.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    bool unfolded() const;
    void update();

    NoteHighwayModel& highway_;
    PlaybackModel& playback_;
    Actions actions_;
    std::unique_ptr<ImageButton> metronome_, volume_, play_, loop_;
    runtime::AnimationController height_;
    double heightTarget_ = foldedHeight;
    runtime::Subscription heightListener_, playbackListener_, highwayListener_;
};

}  // namespace kelvanto
