/*
 * Converts a sound library between JSON and nested value records, in both directions. Reading goes
 * from the outside in: a library reads its parts, a part its sound, and a sound its samples, with
 * a JsonFields labelled with the record's type name at each level. Writing follows the same
 * nesting through the toJson methods.
 */
#include "models/responses/library_response.h"

namespace kelvanto {

SampleResponse SampleResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "SampleResponse");
    // Designated initialisers have to follow the order in which the header declares the members,
    // so reordering them there means reordering them here.
    return {
        .id = fields.integer("id"),
        .velocityMin = fields.integer("velocityMin"),
        .velocityMax = fields.integer("velocityMax"),
        .soundFile = fields.text("soundFile"),
    };
}

Json SampleResponse::toJson() const
{
    // The keys are spelled separately here and in fromJson; a rename has to be made in both.
    return {{"id", id}, {"velocityMin", velocityMin}, {"velocityMax", velocityMax}, {"soundFile", soundFile}};
}

SoundResponse SoundResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "SoundResponse");
    return {
        .id = fields.integer("id"),
        .name = fields.text("name"),
        .midiNote = fields.integer("midiNote"),
        .samples = fields.records<SampleResponse>("samples"),
    };
}

Json SoundResponse::toJson() const
{
    return {{"id", id}, {"name", name}, {"midiNote", midiNote}, {"samples", jsonListOf(samples)}};
}

PartResponse PartResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "PartResponse");
    return {
        .id = fields.integer("id"),
        .imageFile = fields.text("imageFile"),
        .color = fields.text("color"),
        .sound = SoundResponse::fromJson(fields.object("sound")),
    };
}

Json PartResponse::toJson() const
{
    return {{"id", id}, {"imageFile", imageFile}, {"color", color}, {"sound", sound.toJson()}};
}

LibraryResponse LibraryResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "LibraryResponse");
    return {
        .id = fields.integer("id"),
        .name = fields.text("name"),
        .version = fields.text("version"),
        .parts = fields.records<PartResponse>("parts"),
    };
}

Json LibraryResponse::toJson() const
{
    return {{"id", id}, {"name", name}, {"version", version}, {"parts", jsonListOf(parts)}};
}

}  // namespace kelvanto
