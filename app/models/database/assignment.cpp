/*
 * Converts an Assignment to and from a row of the assignments table; a null or missing id becomes
 * an empty optional and is written back as null, while the other columns are required.
 */
#include "models/database/assignment.h"

namespace kelvanto {

Assignment Assignment::fromJson(const ColumnMap& row)
{
    const ColumnReader columns(row, "assignments");
    return {
        .id = columns.optionalInteger("id"),
        .deviceName = columns.text("device_name"),
        .assignmentPartId = columns.integer("assignment_part_id"),
        .midiNote = columns.integer("midi_note"),
    };
}

ColumnMap Assignment::toJson() const
{
    return {
        {"id", columnValue(id)},
        {"device_name", deviceName},
        {"assignment_part_id", assignmentPartId},
        {"midi_note", midiNote},
    };
}

}  // namespace kelvanto
