#pragma once
// The dotted path that joins a chapter's drum head on the map to the next chapter's, on the other
// side: down from the drum head's centre, across with rounded bends, and down again. Dots are gold
// along the share of the path given by `progress` (the next chapter is open) and grey after it.

#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kelvanto {

struct ChapterPathDot {
    juce::Point<float> centre;
    bool gold;
};

class ChapterPathPainter : public juce::Component {
public:
    static constexpr float dotSpacing = 7.0f;
    static constexpr float dotRadius = 2.0f;
    // The drum head's centre, from the strip's side.
    static constexpr float inset = 84.0f;
    static inline const juce::Colour gold{0xFFC8A900};
    static inline const juce::Colour grey{Theme::neutralGrey};

    ChapterPathPainter(bool isEven, double progress);

    // The path in a strip of `width` x `height`.
    static juce::Path path(bool isEven, float width, float height);
    // One dot every 7 points of path length (rounded down), at i / n of the way along it.
    static std::vector<ChapterPathDot> dots(bool isEven, float width, float height, double progress);

    void setProgress(double progress);
    double progress() const { return progress_; }

    void paint(juce::Graphics& g) override;

private:
    bool isEven_;
    double progress_;
};

}  // namespace kelvanto
