#pragma once
// The value below which `share` (0 to 1) of the values lie (nearest rank), and the largest; NaN
// for no values.

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvanto::bench {

inline double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::min(rank == 0 ? 0 : rank - 1, values.size() - 1)];
}

inline double worst(const std::vector<double>& values)
{
    return values.empty() ? std::nan("") : *std::max_element(values.begin(), values.end());
}

}  // namespace kelvanto::bench
