#pragma once
// The two kinds of playtime the Activity tab tells apart, with their labels and chart colours.

#include <cstdint>
#include <string_view>

namespace kelvanto {

enum class PlaytimeType { freePlay, courses };

constexpr std::string_view playtimeTypeLabel(PlaytimeType type)
{
    return type == PlaytimeType::freePlay ? "Free Play" : "Courses";
}

constexpr std::uint32_t playtimeTypeColour(PlaytimeType type)
{
    return type == PlaytimeType::freePlay ? 0xFF0071D3u : 0xFF00B6F2u;
}

}  // namespace kelvanto
