#pragma once
// How a stroke was judged against the song, and how loud a song note asks to be played.

#include <cstdint>
#include <optional>
#include <string>

namespace kelvanto {

enum class TimingAccuracy { perfect, early, late, missed, misplayed };

// "Perfect", "Early", ...: also the text the play-session upload sends.
std::string timingAccuracyName(TimingAccuracy accuracy);
uint32_t timingAccuracyColor(TimingAccuracy accuracy);

enum class MidiVelocity { SOFT, NORMAL, HARD };

// 79 or less SOFT, 80 to 110 NORMAL, 111 or more HARD.
MidiVelocity midiVelocityOf(int songVelocity);

// How well a played velocity meets the class a song note asks for, 0 to 1: full inside the
// class's band (SOFT up to 80, NORMAL 80 to 110, HARD from 110), 4/3 of a hundredth less per step
// outside it. None without a class.
std::optional<double> getDynamicConsistency(double playedVelocity, std::optional<MidiVelocity> expected);

}  // namespace kelvanto
