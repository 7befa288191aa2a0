#pragma once
// The rows of a column whose free height is shared out as space: equally around each row (half a
// share before the first and after the last), or evenly (a whole share before, between and after
// the rows). Rows take the column's width; a column too short for its rows gets no space.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace kelvanto::column_rows {

enum class Spacing { around, evenly };

std::vector<juce::Rectangle<int>> spread(juce::Rectangle<int> column, const std::vector<int>& heights, Spacing spacing);

}  // namespace kelvanto::column_rows
