#pragma once
// Turns a stored sample file path into the name under which the host embeds that sample, such
// as "SampleLibraries/Standard/Kick/Kick_15_[hard].flac" into
// "SampleLibraries_Standard_Kick_Kick_15_hard_flac".

#include <string>
#include <string_view>

namespace kelvanto {

std::string sampleResourceName(std::string_view soundFile);

}  // namespace kelvanto
