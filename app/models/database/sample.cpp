/*
 * Turns a sample and its velocity range into a row map for storing.
 */
#include "models/database/sample.h"

namespace kelvanto {

ColumnMap Sample::toJson() const
{
    return {
        {"id", id}, {"velocity_min", velocityMin}, {"velocity_max", velocityMax}, {"sound_file", soundFile}, {"part_id", partId},
    };
}

}  // namespace kelvanto
