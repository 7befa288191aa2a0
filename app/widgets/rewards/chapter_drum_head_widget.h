#pragma once
// The Challenging level's drum head tile: a 100 x 100 rounded tile with a white border and a soft
// shadow, showing the chapter's cover once the drum head is earned, else plain grey with a music
// note. Made from plain values (the cover's address, earned or not).

#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"
#include "utils/painters/shadow_painter.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kelvanto {

class CoverArtImage;

class ChapterDrumHeadWidget : public juce::Component {
public:
    static constexpr int size = 100;
    static constexpr float cornerRadius = 16.0f;
    static constexpr float border = 3.0f;
    static inline const juce::Colour tileGrey{Theme::lineGrey};

    ChapterDrumHeadWidget(std::string url, bool earned);
    ~ChapterDrumHeadWidget() override;

    bool isEarned() const { return earned_; }
    bool showsCoverArt() const { return cover_ != nullptr; }
    // The tile's square, centred in the view.
    juce::Rectangle<float> tileBounds() const;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    std::string url_;
    bool earned_;
    std::unique_ptr<CoverArtImage> cover_;
    ShadowPainter shadow_;
};

class AnimatedChapterDrumHeadWidget : public juce::Component {
public:
    static constexpr runtime::Milliseconds startDelay{300};
    static constexpr runtime::Milliseconds turnDuration{500};
    static constexpr double depth = 0.002;

    AnimatedChapterDrumHeadWidget(std::string url, bool earned);
    AnimatedChapterDrumHeadWidget(std::string url, bool earned, runtime::Scheduler& scheduler);
    ~AnimatedChapterDrumHeadWidget() override;

    // The turn, 0 to 1.
    double turn() const { return clock_.value(); }
    // The tile shown now: the other state's until half-way.
    const ChapterDrumHeadWidget& shownTile() const;
    // Where column `x` (0 to `width`, from the tile's left edge) is drawn at `turn`, from the left
    // edge, and how much its height is scaled.
    static std::pair<double, double> projectedColumn(double x, double width, double turn);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    bool earned_;
    ChapterDrumHeadWidget opposite_, own_;
    runtime::AnimationController clock_;
    runtime::Subscription listening_;
    runtime::ScheduledWork start_;
};

}  // namespace kelvanto
