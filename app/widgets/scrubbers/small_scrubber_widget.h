#pragma once
// The song's seek slider: the position in the song (or in the looped section) over the section
// track. In practice the player drags or taps it to jump to the start of the section under the
// pointer (pausing a playing song first); in performance, and while a section loops, it only
// shows progress.

#include "runtime/Observable.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/playback_model.h"
#include "widgets/scrubbers/scrubber_track_image.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class DrumKitModel;

struct ScrubberHolders {
    PlaybackModel& playback;
    DurationModel& duration;
    NoteHighwayModel& highway;
    // Chooses the section letters (the jazz kit's scheme); none reads as the plain scheme.
    const DrumKitModel* drumKit = nullptr;

    bool adjustedJazzKit() const;
};

class SmallScrubberWidget : public juce::Component {
public:
    static constexpr float stripHeight = 16.0f;
    static constexpr float trackHeight = 16.0f;
    static inline const juce::Colour stripColour{Theme::pageBackground};
    // The component is as high as the thumb; the strip runs through its middle.
    static constexpr int preferredHeight = 28;

    SmallScrubberWidget(NoteHighwayMode mode, ScrubberHolders holders);

    // The slider's value 0..1: the place in the loop while the host loops a section, else in the
    // song; 0 while the length it divides by is 0.
    static double value(double currentTime, double totalTime, const std::optional<double>& sectionStart,
                        const std::optional<double>& sectionDuration);
    double value() const;

    const ScrubberTrackImage& track() const { return track_; }
    juce::Rectangle<float> trackBounds() const;
    float thumbCentreX() const;
    // The thumb picture (practice only): the song's slider thumb that the transport holder loaded
    // when the song started, or, before it has one, the slider's own copy.
    const juce::Image& thumbImage() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    void rebuild();
    void changeTo(float x);

    NoteHighwayMode mode_;
    ScrubberHolders holders_;
    ScrubberTrackImage track_;
    juce::Image ownThumbImage_;
    runtime::Subscription playbackListener_, durationListener_, highwayListener_;
};

}  // namespace kelvanto
