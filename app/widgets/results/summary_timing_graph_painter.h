#pragma once
// The timing card's bar graph: one rounded grey track per timing kind with its count above and its
// name below, filled from the bottom in the kind's colour. The tallest bar fills three quarters of
// its track at rest; the elastic growth overshoots that but never leaves the track. Five bars (the
// Activity day view, without the streak) get wider margins and narrower bars.

#include "models/classes/summary_timing_accuracy.h"
#include "utils/styles/text_style.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace kelvanto {

class SummaryTimingGraphPainter {
public:
    static inline const juce::Colour trackColour{0xFFEBEBEB};
    static constexpr float cornerRadius = 10.0f;
    static constexpr float restingShare = 0.75f;  // of the track, for the largest count

    // Where one bar's pieces go in a box of the painted size.
    struct BarGeometry {
        juce::Rectangle<float> track;
        float fillHeight = 0.0f;  // from the track's bottom up; may pass its top while overshooting
        juce::Rectangle<float> countLabel;
        juce::Rectangle<float> nameLabel;
    };

    SummaryTimingGraphPainter() = default;
    explicit SummaryTimingGraphPainter(std::vector<SummaryTimingAccuracyItem> items, double progress = 0.0);

    // New items lay their labels out again; the progress is the curved animation value.
    void setItems(std::vector<SummaryTimingAccuracyItem> items);
    void setProgress(double progress) { progress_ = progress; }
    const std::vector<SummaryTimingAccuracyItem>& items() const { return items_; }
    double progress() const { return progress_; }

    std::vector<BarGeometry> geometry(juce::Point<float> size) const;
    void paint(juce::Graphics& g, juce::Point<float> size) const;
    // Only a new progress needs a repaint.
    bool shouldRepaint(const SummaryTimingGraphPainter& previous) const { return progress_ != previous.progress_; }

    static TextStyle countStyle();
    static TextStyle nameStyle();

private:
    struct Labels {
        StyledText count, name;
    };

    std::vector<SummaryTimingAccuracyItem> items_;
    std::vector<Labels> labels_;
    double progress_ = 0.0;
};

}  // namespace kelvanto
