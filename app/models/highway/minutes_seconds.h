#pragma once
// Song times as the play-along shows them: whole seconds (truncated, after rounding to whole
// milliseconds) as "mm:ss", each part padded to two digits; minutes are not wrapped at 60. A
// negative time shows as "00:00".

#include <string>

namespace kelvanto {

std::string formatMinutesSeconds(double seconds);

}  // namespace kelvanto
