#include "models/highway/minutes_seconds.h"

#include <cmath>
#include <cstdio>

namespace kelvanto {

std::string formatMinutesSeconds(double seconds)
{
    // Whole milliseconds first: a time read from a song file in ticks lands a hair before the
    // second it means (19.9999999 for 20 s), and a section must read as the position the player
    // sees when the song stands at its start.
    const double whole = std::isfinite(seconds) && seconds > 0.0 ? std::trunc(std::round(seconds * 1000.0) / 1000.0) : 0.0;
    const long long total = static_cast<long long>(whole);
    char text[32];
    std::snprintf(text, sizeof(text), "%02lld:%02lld", total / 60, total % 60);
    return text;
}

}  // namespace kelvanto
