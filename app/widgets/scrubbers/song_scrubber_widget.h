#pragma once
// The song-position row under the note highway: the seek slider (or, while the loop view is on,
// the section strip) over the elapsed time, a label (the song title or the looped section) and the
// remaining time; while the song plays or counts in, a pause button at its right end.

#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"
#include "widgets/image_button.h"
#include "widgets/marquee_widget.h"
#include "widgets/scrubbers/big_scrubber_widget.h"
#include "widgets/scrubbers/small_scrubber_widget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class SongScrubberWidget : public juce::Component {
public:
    static constexpr int sliderBarHeight = 16;
    static constexpr int stripBarHeight = 48;
    static constexpr int barGap = 8;
    // Room above the bar for the seek slider's thumb, which is taller than the bar.
    static constexpr int thumbOverhang = (SmallScrubberWidget::preferredHeight - sliderBarHeight) / 2;
    static constexpr int timeRowInset = 24;
    static constexpr int performanceHeight = 54;
    static constexpr int pauseButtonWidth = 70;
    static constexpr int pauseButtonRightInset = 16;
    static constexpr runtime::Milliseconds changeDuration{300};
    // The label slides in from ten of its heights below.
    static constexpr float labelSlideDistance = 10.0f;
    static constexpr const char* pauseIcon = "assets/images/learn/pause-button.png";

    // Animations run on `scheduler`'s frame tick; it and the holders must outlive the widget.
    SongScrubberWidget(ScrubberHolders holders, runtime::Scheduler& scheduler);
    ~SongScrubberWidget() override;

    // 54 in performance; the content's height in practice.
    int preferredHeight() const;

    SmallScrubberWidget& slider() { return *slider_; }
    // The section strip, while the loop view is on.
    BigScrubberWidget* strip() { return strip_.get(); }
    ImageButton& pauseButton() { return pauseButton_; }
    const juce::String& labelText() const { return labelText_; }
    // The label as drawn: its first line, cut with an ellipsis when the text has more.
    static juce::String oneLineLabel(const juce::String& text);
    // 0: the label is out of place (below), 1: in place.
    double labelSlide() const { return labelAnimation_.value(); }
    double currentBarHeight() const;
    double currentPauseWidth() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class Label;

    void playbackChanged();
    void rebuild();
    BigScrubberFields stripFields() const;
    void pausePressed();
    int timeRowHeight() const;

    ScrubberHolders holders_;
    std::unique_ptr<SmallScrubberWidget> slider_;
    std::unique_ptr<BigScrubberWidget> strip_;
    // Owned by the marquee.
    Label* label_ = nullptr;
    std::unique_ptr<MarqueeWidget> marquee_;
    juce::String labelText_;
    ImageButton pauseButton_;
    runtime::Scheduler& scheduler_;
    runtime::AnimationController labelAnimation_;
    runtime::AnimationController barAnimation_;
    runtime::AnimationController pauseAnimation_;
    runtime::Subscription playbackListener_, durationListener_, highwayListener_;
    runtime::Subscription labelTick_, barTick_, pauseTick_;
};

}  // namespace kelvanto
