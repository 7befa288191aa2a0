/*
 * Converts drum kits and their pads between JSON and typed records. Reading a kit checks its own
 * fields first and then builds each pad with PadResponse::fromJson, where one bad pad fails the
 * whole kit. Writing uses the same keys, turns the three dates back into ISO-8601 text and
 * collects the pads into a list.
 */
#include "models/responses/drum_kit_response.h"

namespace kelvanto {

PadResponse PadResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "PadResponse");
    // The key is "zindex" in lower case although the member is zIndex; keys are matched exactly,
    // so toJson must use the same spelling.
    return {
        .id = fields.integer("id"),
        .type = fields.text("type"),
        .pitch = fields.real("pitch"),
        .ccPitch = fields.real("ccPitch"),
        .yaw = fields.real("yaw"),
        .screenX = fields.real("screenX"),
        .screenY = fields.real("screenY"),
        .zIndex = fields.integer("zindex"),
        .soundIds = fields.integerList("soundIds"),
        .libraryId = fields.integer("libraryId"),
    };
}

Json PadResponse::toJson() const
{
    return {
        {"id", id},           {"type", type},       {"pitch", pitch},   {"ccPitch", ccPitch},   {"yaw", yaw},
        {"screenX", screenX}, {"screenY", screenY}, {"zindex", zIndex}, {"soundIds", soundIds}, {"libraryId", libraryId},
    };
}

DrumKitResponse DrumKitResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "DrumKitResponse");
    // Only userId may be missing or null. The pads key is required, but an empty list is accepted
    // and gives a kit without pads.
    return {
        .id = fields.integer("id"),
        .userId = fields.optionalText("userId"),
        .kelvantoVersion = fields.text("kelvantoVersion"),
        .name = fields.text("name"),
        .libraryId = fields.integer("libraryId"),
        .presetId = fields.integer("presetId"),
        .useHiHatGesture = fields.boolean("useHiHatGesture"),
        .useSnareGesture = fields.boolean("useSnareGesture"),
        .useRideGesture = fields.boolean("useRideGesture"),
        .leftHanded = fields.boolean("leftHanded"),
        .created = fields.dateTime("created"),
        .updated = fields.dateTime("updated"),
        .accessed = fields.dateTime("accessed"),
        .pads = fields.records<PadResponse>("pads"),
    };
}

Json DrumKitResponse::toJson() const
{
    // An absent userId is written as null, so the key is present in either case.
    return {
        {"id", id},
        {"userId", orNull(userId)},
        {"kelvantoVersion", kelvantoVersion},
        {"name", name},
        {"libraryId", libraryId},
        {"presetId", presetId},
        {"useHiHatGesture", useHiHatGesture},
        {"useSnareGesture", useSnareGesture},
        {"useRideGesture", useRideGesture},
        {"leftHanded", leftHanded},
        {"created", created.toIso8601()},
        {"updated", updated.toIso8601()},
        {"accessed", accessed.toIso8601()},
        {"pads", jsonListOf(pads)},
    };
}

}  // namespace kelvanto
