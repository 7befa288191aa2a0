#pragma once
// The grade bar: a value against four checkpoints that stand for the four tension rods of a
// chapter level (grades 0.2, 0.4, 0.6 and 0.8; callers pass grade / 0.8, so 1.0 is a grade of
// 0.8). The fill is red, green from 0.75 (never at the challenging level, where only the last
// checkpoint is shown) and gold when full.

#include "models/database/chapter_level.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kelvanto {

enum class GradeBarFill { red, green, gold };

class TopScrubberPainter {
public:
    TopScrubberPainter(double value, ChapterLevel level)
        : value_(value),
          level_(level)
    {
    }

    double value() const { return value_; }
    ChapterLevel level() const { return level_; }

    GradeBarFill fill() const;
    // The centre colour of a reached checkpoint.
    juce::Colour reachedColour() const;
    // The fractions of the width at which checkpoints are drawn.
    std::vector<double> checkpoints() const;

    // Paints the bar on an area `width` x `height` at the origin; the last checkpoint reaches
    // half its height beyond the right edge.
    void paint(juce::Graphics& g, float width, float height) const;

    // Only a change of value repaints; a change of level alone does not.
    bool shouldRepaint(const TopScrubberPainter& previous) const { return previous.value_ != value_; }

    static inline const juce::Colour unreachedCentre{Theme::lineGrey};

private:
    double value_;
    ChapterLevel level_;
};

// A full-width strip 18 high with margins of 16 left, above and right and 8 below.
class TopScrubberWidget : public juce::Component {
public:
    static constexpr int barHeight = 18;
    static constexpr int sideMargin = 16;
    static constexpr int topMargin = 16;
    static constexpr int bottomMargin = 8;
    static constexpr int preferredHeight = topMargin + barHeight + bottomMargin;

    TopScrubberWidget(double value, ChapterLevel level);

    void setValue(double value, ChapterLevel level);
    const TopScrubberPainter& painter() const { return painter_; }
    // The bar's area within the widget.
    juce::Rectangle<float> barArea() const;

    void paint(juce::Graphics& g) override;

private:
    TopScrubberPainter painter_;
};

}  // namespace kelvanto
