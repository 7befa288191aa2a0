/*
 * Draws a bent line between opposite sides of a strip as a row of dots, gold up to the current
 * progress and grey beyond it. The geometry comes from static functions that depend only on their
 * arguments, and paint recomputes the dots from the component's present size, so a resize needs no
 * stored state.
 */
#include "screens/courses/chapter_path_painter.h"

#include <cmath>

namespace kelvanto {

ChapterPathPainter::ChapterPathPainter(bool isEven, double progress)
    : isEven_(isEven),
      progress_(progress)
{
    setInterceptsMouseClicks(false, false);
}

juce::Path ChapterPathPainter::path(bool isEven, float w, float h)
{
    // The odd path is the even one mirrored: x becomes w - x.
    const auto x = [&](float fromLeft) { return isEven ? fromLeft : w - fromLeft; };
    juce::Path path;
    path.startNewSubPath(x(inset), 0.0f);
    path.lineTo(x(inset), 8.0f);
    path.quadraticTo(x(inset), 16.0f, x(inset + 8.0f), 16.0f);
    path.lineTo(x(w - inset - 8.0f), 16.0f);
    path.quadraticTo(x(w - inset), 16.0f, x(w - inset), 24.0f);
    path.lineTo(x(w - inset), h);
    return path;
}

std::vector<ChapterPathDot> ChapterPathPainter::dots(bool isEven, float width, float height, double progress)
{
    const auto line = path(isEven, width, height);
    const float length = line.getLength();
    const int count = static_cast<int>(std::floor(length / dotSpacing));
    std::vector<ChapterPathDot> result;
    result.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        // A length of 100 gives 14 dots, 7.14 apart, the last one short of the end. At progress
        // 0.5 dots 0 to 6 are gold; at 0 none are, at 1 all are.
        const double share = static_cast<double>(i) / count;
        result.push_back({line.getPointAlongPath(static_cast<float>(share) * length), share < progress});
    }
    return result;
}

void ChapterPathPainter::setProgress(double progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    repaint();
}

void ChapterPathPainter::paint(juce::Graphics& g)
{
    for (const auto& dot : dots(isEven_, static_cast<float>(getWidth()), static_cast<float>(getHeight()), progress_)) {
        g.setColour(dot.gold ? gold : grey);
        g.fillEllipse(dot.centre.x - dotRadius, dot.centre.y - dotRadius, 2.0f * dotRadius, 2.0f * dotRadius);
    }
}

}  // namespace kelvanto
