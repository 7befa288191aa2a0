#pragma once
// Hand and foot strokes, whose dynamic consistency is scored apart; with the labels and colours
// the Activity tab gives them.

#include <cstdint>
#include <string_view>

namespace kelvanto {

enum class DynamicConsistencyType { hands, feet };

constexpr std::string_view activityDynamicConsistencyLabel(DynamicConsistencyType type)
{
    return type == DynamicConsistencyType::hands ? "Hands" : "Feet";
}

constexpr std::uint32_t activityDynamicConsistencyColour(DynamicConsistencyType type)
{
    return type == DynamicConsistencyType::hands ? 0xFF0B8936u : 0xFF0099D3u;
}

}  // namespace kelvanto
