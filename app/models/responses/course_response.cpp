/*
 * Converts courses, their chapters and the chapters' levels between JSON and typed records.
 * Reading goes top down: each fromJson checks its own object through JsonFields, and the list
 * readers call fromJson of the nested record. A wrong field at any depth throws, so no partly
 * filled course is returned. Writing follows the same tree through toJson and jsonListOf.
 */
#include "models/responses/course_response.h"

namespace kelvanto {

DifficultyResponse DifficultyResponse::fromJson(const Json& json)
{
    // The record name prefixes the error text: without an id the message starts
    // "DifficultyResponse.id: expected an integer, got no such key".
    const JsonFields fields(json, "DifficultyResponse");
    return {
        .id = fields.integer("id"),
        .difficulty = fields.text("difficulty"),
        .unlocked = fields.boolean("unlocked"),
    };
}

Json DifficultyResponse::toJson() const
{
    return {{"id", id}, {"difficulty", difficulty}, {"unlocked", unlocked}};
}

ChapterResponse ChapterResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "ChapterResponse");
    // Designated initialisers must follow the members' declaration order. They are also evaluated
    // in that order, so the first bad key in it is the one reported.
    return {
        .id = fields.integer("id"),
        .level = fields.integer("level"),
        .title = fields.text("title"),
        .description = fields.text("description"),
        .bpm = fields.real("bpm"),
        .songTitle = fields.text("songTitle"),
        .artist = fields.text("artist"),
        .hasVocals = fields.boolean("hasVocals"),
        .hasInstrumentals = fields.boolean("hasInstrumentals"),
        .hasAlbumArt = fields.boolean("hasAlbumArt"),
        .earnedBasicTensionRods = fields.integer("earnedBasicTensionRods"),
        .earnedModerateTensionRods = fields.integer("earnedModerateTensionRods"),
        .drumHead = fields.boolean("drumHead"),
        .timeSignatures = fields.textList("timeSignatures"),
        .parts = fields.optionalRecords<DifficultyResponse>("parts"),
    };
}

Json ChapterResponse::toJson() const
{
    // The order here does not reach the output, as Json sorts its keys by name. Missing or null
    // parts were read as an empty vector and go out as an empty list.
    return {
        {"id", id},
        {"level", level},
        {"title", title},
        {"description", description},
        {"bpm", bpm},
        {"songTitle", songTitle},
        {"artist", artist},
        {"hasVocals", hasVocals},
        {"hasInstrumentals", hasInstrumentals},
        {"hasAlbumArt", hasAlbumArt},
        {"earnedBasicTensionRods", earnedBasicTensionRods},
        {"earnedModerateTensionRods", earnedModerateTensionRods},
        {"drumHead", drumHead},
        {"timeSignatures", timeSignatures},
        {"parts", jsonListOf(parts)},
    };
}

CourseResponse CourseResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "CourseResponse");
    // Only summary and chapters may be missing or null; a wrong type in either still throws.
    return {
        .id = fields.integer("id"),
        .level = fields.integer("level"),
        .title = fields.text("title"),
        .description = fields.text("description"),
        .summary = fields.optionalText("summary"),
        .chapterCount = fields.integer("chapterCount"),
        .earnedTensionRods = fields.integer("earnedTensionRods"),
        .earnedDrumHeads = fields.integer("earnedDrumHeads"),
        .earnedDrumKeys = fields.integer("earnedDrumKeys"),
        .chapters = fields.optionalRecords<ChapterResponse>("chapters"),
    };
}

Json CourseResponse::toJson() const
{
    // An absent summary keeps its key with a null value, which fromJson reads back as absent.
    return {
        {"id", id},
        {"level", level},
        {"title", title},
        {"description", description},
        {"summary", summary ? Json(*summary) : Json(nullptr)},
        {"chapterCount", chapterCount},
        {"earnedTensionRods", earnedTensionRods},
        {"earnedDrumHeads", earnedDrumHeads},
        {"earnedDrumKeys", earnedDrumKeys},
        {"chapters", jsonListOf(chapters)},
    };
}

}  // namespace kelvanto
