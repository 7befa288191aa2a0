#include "models/highway/minutes_seconds.h"

#include <cmath>
#include <cstdio>

namespace kelvanto {

std::string formatMinutesSeconds(double seconds)
{
    const double whole = std::isfinite(seconds) && seconds > 0.0 ? std::trunc(seconds) : 0.0;
    const long long total = static_cast<long long>(whole);
    char text[32];
    std::snprintf(text, sizeof(text), "%02lld:%02lld", total / 60, total % 60);
    return text;
}

}  // namespace kelvanto
