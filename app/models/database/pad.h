#pragma once
// One pad of a drum kit preset as stored in the pads table: where the sensor must be to strike
// it and where it sits in the kit picture.

#include "models/database/column_map.h"

#include <cstdint>
#include <string>

namespace kelvanto {

struct Pad {
    std::int64_t id = 0;
    std::string type{};  // "Foot", "HandRow1" or "HandRow2"
    double pitch = 0.0;
    double ccPitch = 0.0;
    double yaw = 0.0;
    double screenX = 0.0;
    double screenY = 0.0;
    std::int64_t zIndex = 0;
    std::int64_t libraryId = 0;
    std::int64_t drumKitId = 0;

    ColumnMap toJson() const;
};

}  // namespace kelvanto
