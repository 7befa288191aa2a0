/*
 * Formats an event's start as minutes and seconds: 75.4 gives "01:15".
 */
#include "models/highway/midi.h"

#include "models/highway/minutes_seconds.h"

namespace kelvanto {

std::string Midi::timeStampFormatted() const
{
    return formatMinutesSeconds(start);
}

}  // namespace kelvanto
