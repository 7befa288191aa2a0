/*
 * Turns a pad into a row map for storing, with the positions as doubles and the ids and z-index as
 * integers.
 */
#include "models/database/pad.h"

namespace kelvanto {

ColumnMap Pad::toJson() const
{
    return {
        {"id", id},
        {"type", type},
        {"pitch", pitch},
        {"cc_pitch", ccPitch},
        {"yaw", yaw},
        {"screen_x", screenX},
        {"screen_y", screenY},
        {"z_index", zIndex},
        {"library_id", libraryId},
        {"drum_kit_id", drumKitId},
    };
}

}  // namespace kelvanto
