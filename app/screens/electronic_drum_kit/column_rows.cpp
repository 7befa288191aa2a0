/*
 * Stacks rows down a column and shares out the height they leave free.
 */
#include "screens/electronic_drum_kit/column_rows.h"

#include <numeric>

namespace kelvanto::column_rows {

std::vector<juce::Rectangle<int>> spread(juce::Rectangle<int> column, const std::vector<int>& heights, Spacing spacing)
{
    const int total = std::accumulate(heights.begin(), heights.end(), 0);
    const auto count = static_cast<float>(heights.size());
    const float shares = spacing == Spacing::around ? count : count + 1.0f;
    // With height 100 and two rows of 20, 60 is free: "around" has 2 shares, gap 30, rows at 15
    // and 65; "evenly" has 3 shares, gap 20, rows at 20 and 60.
    const float gap = shares > 0.0f ? std::max(0.0f, static_cast<float>(column.getHeight() - total) / shares) : 0.0f;
    float y = static_cast<float>(column.getY()) + (spacing == Spacing::around ? gap / 2.0f : gap);
    std::vector<juce::Rectangle<int>> rows;
    for (const int height : heights) {
        rows.emplace_back(column.getX(), juce::roundToInt(y), column.getWidth(), height);
        y += static_cast<float>(height) + gap;
    }
    return rows;
}

}  // namespace kelvanto::column_rows
