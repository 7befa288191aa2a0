#pragma once
// The three levels of a course chapter, in the order the app lists them.

#include <string_view>

namespace kelvanto {

enum class ChapterLevel { basic, moderate, challenging };

// "Basic", "Moderate", "Challenging": the level's label, and its text in the difficulty column
// and in the web service's answers.
constexpr std::string_view chapterLevelLabel(ChapterLevel level)
{
    switch (level) {
    case ChapterLevel::basic:
        return "Basic";
    case ChapterLevel::moderate:
        return "Moderate";
    case ChapterLevel::challenging:
        return "Challenging";
    }
    return "";
}

}  // namespace kelvanto
