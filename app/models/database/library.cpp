/*
 * Copies a sound library between its struct and a row map keyed by column name; all three columns
 * are read as plain values, not as optionals.
 */
#include "models/database/library.h"

namespace kelvanto {

Library Library::fromJson(const ColumnMap& row)
{
    const ColumnReader columns(row, "libraries");
    return {
        .id = columns.integer("id"),
        .name = columns.text("name"),
        .version = columns.text("version"),
    };
}

ColumnMap Library::toJson() const
{
    return {
        {"id", id},
        {"name", name},
        {"version", version},
    };
}

}  // namespace kelvanto
