#pragma once
// Small libraries and kits as the web service would send them, for the store tests.
//
// Library 2 ("Jazz") holds its own samples. Library 3 holds none: its parts name sounds of the
// seed's Standard library, which supplies their samples. The Jazz kit's pads 109 and 110 are the
// two that make room when the kit is adjusted for certain songs.

#include "models/responses/json_fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvanto::testing {

inline Json sampleJson(std::int64_t id, std::int64_t velocityMin, std::int64_t velocityMax, const std::string& file)
{
    return {{"id", id}, {"velocityMin", velocityMin}, {"velocityMax", velocityMax}, {"soundFile", file}};
}

inline Json partJson(std::int64_t id, std::int64_t soundId, const std::string& soundName, std::int64_t midiNote,
                     Json samples = Json::array())
{
    return {
        {"id", id},
        {"imageFile", "Jazz/" + soundName + "/image.png"},
        {"color", "#FF112233"},
        {"sound", {{"id", soundId}, {"name", soundName}, {"midiNote", midiNote}, {"samples", std::move(samples)}}},
    };
}

inline Json libraryJson(std::int64_t id, const std::string& name, const std::string& version, Json parts)
{
    return {{"id", id}, {"name", name}, {"version", version}, {"parts", std::move(parts)}};
}

// Sounds 201-205 with samples 2001-2007.
inline Json jazzLibraryJson(const std::string& version = "1.0.0")
{
    return libraryJson(
        2, "Jazz", version,
        {
            partJson(201, 201, "Snare", 38,
                     {sampleJson(2001, 1, 64, "Jazz/Snare/Snare_1_[xsft].flac"),
                      sampleJson(2002, 65, 127, "Jazz/Snare/Snare_16_[hard].flac")}),
            partJson(202, 202, "Hi_Floor_Tom", 43, {sampleJson(2003, 1, 127, "Jazz/Hi_Floor_Tom/Hi_Floor_Tom_9_[med].flac")}),
            partJson(203, 203, "Crash_Ride", 49, {sampleJson(2004, 1, 127, "Jazz/Crash_Ride/Crash_Ride_9_[med].flac")}),
            partJson(204, 204, "Crash_2", 57, {sampleJson(2005, 1, 127, "Jazz/Crash_2/Crash_2_5_[med].flac")}),
            partJson(205, 205, "HiHat_Open", 46,
                     {sampleJson(2006, 1, 64, "Jazz/HiHat_Open/HiHat_Open_1_[xsft].flac"),
                      sampleJson(2007, 65, 127, "Jazz/HiHat_Open/HiHat_Open_13_[hard].flac")}),
        });
}

// Library 3 plays the seed's Kick (sound 1) and open hi-hat (sound 8) with library 1's samples.
inline Json samplelessLibraryJson()
{
    return libraryJson(3, "Borrowed", "1.0.0", {partJson(301, 1, "Kick", 36), partJson(302, 8, "HiHat Open", 46)});
}

inline Json padJson(std::int64_t id, std::vector<std::int64_t> soundIds, std::int64_t libraryId,
                    const std::string& type = "HandRow1", double yaw = 10.0)
{
    return {
        {"id", id},        {"type", type},   {"pitch", 15}, {"ccPitch", 0.0},       {"yaw", yaw},
        {"screenX", 0.25}, {"screenY", 0.5}, {"zindex", 3}, {"soundIds", soundIds}, {"libraryId", libraryId},
    };
}

inline Json drumKitJson(std::int64_t backendId, std::int64_t presetId, const std::string& name, std::int64_t libraryId, Json pads)
{
    return {
        {"id", backendId},
        {"userId", "user-1"},
        {"kelvantoVersion", "KELVANTO_V1"},
        {"name", name},
        {"libraryId", libraryId},
        {"presetId", presetId},
        {"useHiHatGesture", false},
        {"useSnareGesture", true},
        {"useRideGesture", false},
        {"leftHanded", false},
        {"created", "2023-03-01T10:00:00.000Z"},
        {"updated", "2023-03-02T10:00:00.000Z"},
        {"accessed", "2023-03-03T10:00:00.000Z"},
        {"pads", std::move(pads)},
    };
}

// The Jazz kit, preset 2: snare, crash ride, floor tom and second crash.
inline Json jazzKitJson()
{
    return drumKitJson(
        22, 2, "Jazz", 2,
        {padJson(108, {201}, 2), padJson(109, {203}, 2), padJson(110, {202}, 2, "Foot"), padJson(111, {204}, 2, "HandRow2")});
}

}  // namespace kelvanto::testing
