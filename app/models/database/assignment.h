#pragma once
// One pad assignment of an electronic drum kit as stored in the assignments table: which MIDI
// note the device sends for a zone.

#include "models/database/column_map.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvanto {

struct Assignment {
    std::optional<std::int64_t> id{};
    std::string deviceName{};
    std::int64_t assignmentPartId = 0;  // the index of the zone
    std::int64_t midiNote = 0;

    static Assignment fromJson(const ColumnMap& row);
    ColumnMap toJson() const;

    bool operator==(const Assignment&) const = default;
};

}  // namespace kelvanto
