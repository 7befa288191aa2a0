/*
 * Shapes a chapter report into the values and texts of the chapter sheets. Note counts arrive as
 * 64-bit numbers and pass through countOf before use, while the dynamics values are taken as they
 * come. Tempo is made finite and bounded before it is printed.
 */
#include "models/classes/chapter_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvanto::chapter_statistics {

namespace {

// Holds a count within 0 and the largest int, so the narrowing cast cannot change its value.
int countOf(std::int64_t value)
{
    constexpr auto largest = static_cast<std::int64_t>(std::numeric_limits<int>::max());
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, largest));
}

}  // namespace

std::optional<SummaryTimingAccuracy> timingAccuracy(const TrackingResponse& report)
{
    // Missing details give no result at all, unlike details whose counts are all 0, which give a
    // ratio of 0.
    if (!report.details)
        return std::nullopt;
    const TrackingDetailsResponse& notes = *report.details;
    // Counts from the web service: negative ones count as none, so the share stays within 0 to 1.
    const double perfect = countOf(notes.perfectNotes);
    // The sum runs in double because perfect is one, so large counts cannot overflow int. With 6
    // perfect, 2 early, 1 late and 1 missed the ratio is 6 / 10 = 0.6; streak and misplayed notes
    // stay out.
    const double judged = perfect + countOf(notes.earlyNotes) + countOf(notes.lateNotes) + countOf(notes.missedNotes);
    using Type = SummaryTimingAccuracyType;
    return SummaryTimingAccuracy{
        .perfectRatio = judged == 0.0 ? 0.0 : perfect / judged,
        .totalNotes = 0,
        .items = {{Type::streak, countOf(notes.streakNotes)},
                  {Type::perfect, countOf(notes.perfectNotes)},
                  {Type::early, countOf(notes.earlyNotes)},
                  {Type::late, countOf(notes.lateNotes)},
                  {Type::missed, countOf(notes.missedNotes)},
                  {Type::misplayed, countOf(notes.misplayedNotes)}},
    };
}

SummaryDynamicConsistency dynamicConsistency(const TrackingResponse& report)
{
    const double hands = report.overall.dynamicConsistencyHands;
    const double feet = report.overall.dynamicConsistencyFeet;
    // Hands 0.8 and feet 0.6 give 0.7 overall.
    return {.hands = {DynamicConsistencyType::hands, hands},
            .feet = {DynamicConsistencyType::feet, feet},
            .overall = (hands + feet) / 2.0};
}

std::string chapterTitle(std::size_t chapterIndex)
{
    return "Chapter " + std::to_string(chapterIndex + 1);
}

std::string tempoText(double bpm)
{
    // NaN and infinity become 0, and the clamp below keeps the cast to long long within range,
    // where it is defined.
    const double whole = std::isfinite(bpm) ? std::trunc(bpm) : 0.0;
    return "Tempo: " + std::to_string(static_cast<long long>(std::clamp(whole, -1.0e9, 1.0e9))) + " BPM";
}

std::string timeSignaturesText(const std::string& timeSignatures)
{
    return "Time Signatures: " + timeSignatures;
}

}  // namespace kelvanto::chapter_statistics
