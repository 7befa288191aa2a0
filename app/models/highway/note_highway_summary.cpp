/*
 * Derives the verdict, rods, description and percentage texts from a stored performance result,
 * computing them anew on each call.
 */
#include "models/highway/note_highway_summary.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {
namespace {

// Products of binary fractions land a hair below the whole number they stand for.
constexpr double wholeNumberTolerance = 1e-9;

int truncatedWhole(double value)
{
    return static_cast<int>(std::floor(value + wholeNumberTolerance));
}

}  // namespace

bool NoteHighwaySummary::passed() const
{
    // Both limits are strict: a grade of exactly 0.8 fails the challenging level.
    return difficulty.level() == ChapterLevel::challenging ? grade > 0.8 : grade > 0.6;
}

int NoteHighwaySummary::tensionRods() const
{
    // A grade of 0.79 gives 3.95 and so 3 rods; 1.0 gives 5, capped at 4, and a negative grade
    // gives 0.
    return std::max(0, truncatedWhole(std::min(grade * 5.0, 4.0)));
}

std::string NoteHighwaySummary::songDescription() const
{
    return course.title + " Ch." + std::to_string(chapter.level) + " - " + std::string(chapterLevelLabel(difficulty.level()));
}

bool NoteHighwaySummary::sectionPassed(const Midi& marker) const
{
    // Takes the first score with the marker's id.
    const auto found = std::find_if(sectionScores.begin(), sectionScores.end(),
                                    [&marker](const SummarySectionScore& score) { return score.markerId == marker.id; });
    return found != sectionScores.end() && found->passed;
}

int scorePercentage(double value)
{
    return truncatedWhole(value * 100.0);
}

std::string scorePercentageText(double value)
{
    return std::to_string(scorePercentage(value)) + "%";
}

}  // namespace kelvanto
