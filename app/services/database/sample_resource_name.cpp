#include "services/database/sample_resource_name.h"

#include <utility>

namespace kelvanto {

namespace {

// Replaces every occurrence, left to right, in one pass (so "___" becomes "__" for "__" -> "_").
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    std::string result;
    std::size_t start = 0;
    for (auto found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        result.append(text, start, found - start);
        result.append(to);
        start = found + from.size();
    }
    result.append(text, start);
    text = std::move(result);
}

}  // namespace

std::string sampleResourceName(std::string_view soundFile)
{
    // The order matters: the embedded names were made with exactly these steps, including the
    // single pass over "__" and the three folder names that were spelled differently.
    static constexpr std::pair<std::string_view, std::string_view> steps[] = {
        {"-", ""},
        {"/", "_"},
        {"[", "_"},
        {"]", "_"},
        {" ", "_"},
        {".", "_"},
        {"__", "_"},
        {"HiHat_Pedal_Hihat", "Pedal_HH_Hihat"},
        {"Jazz_Ride_Bell_Ride", "Jazz_Ride_Bel_Ride"},
        {"HiHat_Pedal_Pedal_HH", "Pedal_HH_Pedal_HH"},
    };
    std::string name(soundFile);
    for (const auto& [from, to] : steps)
        replaceAll(name, from, to);
    return name;
}

}  // namespace kelvanto
