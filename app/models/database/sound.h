#pragma once
// A sound as stored in the sounds table: a name and the MIDI note that plays it.

#include "models/database/column_map.h"

#include <cstdint>
#include <string>

namespace kelvanto {

struct Sound {
    std::int64_t id = 0;
    std::string name{};
    std::int64_t midiNote = 0;

    ColumnMap toJson() const;
};

}  // namespace kelvanto
