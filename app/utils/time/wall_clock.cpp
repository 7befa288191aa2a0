/*
 * Reads the system clock, cut to whole milliseconds, through one shared instance created on first
 * use.
 */
#include "utils/time/wall_clock.h"

namespace kelvanto::platform {

Instant SystemWallClock::now() const
{
    return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

const WallClock& systemWallClock()
{
    static const SystemWallClock clock;
    return clock;
}

}  // namespace kelvanto::platform
