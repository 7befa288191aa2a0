#pragma once
// A drum kit preset as stored in the drum_kits table.

#include "models/database/column_map.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvanto {

struct DrumKit {
    std::optional<std::int64_t> id{};
    // The kit's version text, such as "KELVANTO_V1". The column is declared INTEGER, so SQLite
    // turns a text that reads as a number into a number; reading gives it back as text.
    std::string kelvantoVersion{};
    std::string name{};
    std::int64_t presetId = 0;
    std::int64_t backendId = 0;
    std::int64_t useHiHatGesture = 0;  // 1 or 0
    std::int64_t useSnareGesture = 0;  // 1 or 0
    std::int64_t useRideGesture = 0;  // 1 or 0
    std::int64_t leftHanded = 0;  // 1 or 0
    DateTime created{};
    DateTime updated{};
    DateTime accessed{};
    std::int64_t libraryId = 0;

    static DrumKit fromJson(const ColumnMap& row);
    ColumnMap toJson() const;

    bool operator==(const DrumKit&) const = default;
};

}  // namespace kelvanto
