/*
 * Turns a pad's sound link into a row map, passing the optional id through columnValue.
 */
#include "models/database/pad_sound.h"

namespace kelvanto {

ColumnMap PadSound::toJson() const
{
    return {
        {"id", columnValue(id)},
        {"pad_id", padId},
        {"sound_id", soundId},
    };
}

}  // namespace kelvanto
