#pragma once
// What the chapter sheets show: the statistics sheet's timing and dynamics figures from one of the
// web service's chapter reports ("best" or "latest"), and the information sheet's texts.

#include "models/classes/summary_dynamic_consistency.h"
#include "models/classes/summary_timing_accuracy.h"
#include "models/responses/tracking_response.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kelvanto::chapter_statistics {

// None without note counts; otherwise the share of perfect notes among perfect, early, late and
// missed ones (0 when there are none), and the six counts: streak, perfect, early, late, missed,
// misplayed.
std::optional<SummaryTimingAccuracy> timingAccuracy(const TrackingResponse& report);
// Hands, feet and their mean.
SummaryDynamicConsistency dynamicConsistency(const TrackingResponse& report);

// "Chapter 1" for the first chapter.
std::string chapterTitle(std::size_t chapterIndex);
// "Tempo: 92 BPM" for 92.7 beats per minute.
std::string tempoText(double bpm);
// "Time Signatures: 4/4, 3/4".
std::string timeSignaturesText(const std::string& timeSignatures);

}  // namespace kelvanto::chapter_statistics
