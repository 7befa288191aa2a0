/*
 * Copies a drum kit preset between its struct and a row map keyed by column name. Reading takes
 * each field through a ColumnReader for the drum_kits table, with the version alone going through
 * versionText first. Writing turns the three dates into ISO-8601 text.
 */
#include "models/database/drum_kit.h"

#include <charconv>

namespace kelvanto {

namespace {

// The version column has integer affinity: a version text such as "2" comes back as the number
// 2 (and "1.5" as the real 1.5). Give such a value back as its text so that the kit still loads.
std::string versionText(const ColumnReader& columns)
{
    const auto& value = columns.value("kelvanto_version");
    // is_number_integer is also true for unsigned values, so the second test leaves those to the
    // text read at the end.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) {
        char buffer[32];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, which fits in 32 characters. It adds no terminating zero, so the string is built
        // up to result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
        return std::string(buffer, result.ptr);
    }
    return columns.text("kelvanto_version");
}

}  // namespace

DrumKit DrumKit::fromJson(const ColumnMap& row)
{
    const ColumnReader columns(row, "drum_kits");
    // Designated initialisers must keep the order in which the struct declares its fields.
    return {
        .id = columns.optionalInteger("id"),
        .kelvantoVersion = versionText(columns),
        .name = columns.text("name"),
        .presetId = columns.integer("preset_id"),
        .backendId = columns.integer("backend_id"),
        .useHiHatGesture = columns.integer("use_hi_hat_gesture"),
        .useSnareGesture = columns.integer("use_snare_gesture"),
        .useRideGesture = columns.integer("use_ride_gesture"),
        .leftHanded = columns.integer("left_handed"),
        .created = columns.dateTime("created"),
        .updated = columns.dateTime("updated"),
        .accessed = columns.dateTime("accessed"),
        .libraryId = columns.integer("library_id"),
    };
}

ColumnMap DrumKit::toJson() const
{
    return {
        {"id", columnValue(id)},
        {"kelvanto_version", kelvantoVersion},
        {"name", name},
        {"preset_id", presetId},
        {"backend_id", backendId},
        {"use_hi_hat_gesture", useHiHatGesture},
        {"use_snare_gesture", useSnareGesture},
        {"use_ride_gesture", useRideGesture},
        {"left_handed", leftHanded},
        {"created", created.toIso8601()},
        {"updated", updated.toIso8601()},
        {"accessed", accessed.toIso8601()},
        {"library_id", libraryId},
    };
}

}  // namespace kelvanto
