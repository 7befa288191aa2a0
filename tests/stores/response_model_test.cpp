// Reading the web service's kit and library answers: every required key present with its type.
#include "store_fixtures.h"

#include "models/responses/drum_kit_response.h"
#include "models/responses/library_response.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace kelvanto::testing {
namespace {

TEST(DrumKitResponse, ReadsAKitWithItsPads)
{
    const auto kit = DrumKitResponse::fromJson(jazzKitJson());
    EXPECT_EQ(kit.id, 22);
    EXPECT_EQ(kit.userId, "user-1");
    EXPECT_EQ(kit.presetId, 2);
    EXPECT_TRUE(kit.useSnareGesture);
    EXPECT_FALSE(kit.leftHanded);
    EXPECT_EQ(kit.created, (DateTime{2023, 3, 1, 10, 0, 0, 0, true}));
    // ASSERT ends the test when the count is off, because the checks below index pads 0 and 2
    // directly and would read past the end of a shorter vector.
    ASSERT_EQ(kit.pads.size(), 4u);
    EXPECT_EQ(kit.pads[0].pitch, 15.0) << "an integer pitch reads as a real";
    EXPECT_EQ(kit.pads[0].soundIds, std::vector<std::int64_t>{201});
    EXPECT_EQ(kit.pads[2].type, "Foot");

    // Writing the kit out and reading it again must give an equal value, so a compared field that
    // toJson drops or changes shows up here.
    EXPECT_EQ(DrumKitResponse::fromJson(kit.toJson()), kit);
    // The round trip would pass with whatever date form the reader accepts; this pins the exact
    // text, with three digits of milliseconds and the Z.
    EXPECT_EQ(kit.toJson()["created"], "2023-03-01T10:00:00.000Z");
}

TEST(DrumKitResponse, OptionalUserIdMayBeMissingOrNull)
{
    auto json = jazzKitJson();
    json.erase("userId");
    EXPECT_EQ(DrumKitResponse::fromJson(json).userId, std::nullopt);
    // operator[] puts the key erased above back, now holding null, so the absent key and the null
    // value are tried one after the other.
    json["userId"] = nullptr;
    EXPECT_EQ(DrumKitResponse::fromJson(json).userId, std::nullopt);
    EXPECT_TRUE(DrumKitResponse::fromJson(json).toJson()["userId"].is_null());
}

// A body of the wrong shape fails with the key that is wrong.
TEST(DrumKitResponse, RefusesMissingKeysAndWrongTypes)
{
    struct Case {
        const char* expectedKey;
        std::function<void(Json&)> spoil;
    };
    // The two id cases show that 22.0 is refused although it is a whole number, while an integer
    // pitch is accepted as a real; likewise 0 does not pass for false.
    const Case cases[] = {
        {"PadResponse.zindex", [](Json& kit) { kit["pads"][0]["zindex"] = 1.5; }},
        {"DrumKitResponse.created", [](Json& kit) { kit.erase("created"); }},
        {"DrumKitResponse.accessed", [](Json& kit) { kit["accessed"] = "last tuesday"; }},
        {"DrumKitResponse.id", [](Json& kit) { kit["id"] = 22.0; }},
        {"DrumKitResponse.id", [](Json& kit) { kit["id"] = "22"; }},
        {"DrumKitResponse.leftHanded", [](Json& kit) { kit["leftHanded"] = 0; }},
        {"DrumKitResponse.kelvantoVersion", [](Json& kit) { kit["kelvantoVersion"] = nullptr; }},
        {"DrumKitResponse.pads", [](Json& kit) { kit["pads"] = Json::object(); }},
        {"PadResponse.soundIds",
         [](Json& kit) {
             kit["pads"][1]["soundIds"] = {201, "203"};
         }},
        {"PadResponse.pitch", [](Json& kit) { kit["pads"][1]["pitch"] = "15"; }},
        {"PadResponse.libraryId", [](Json& kit) { kit["pads"][3].erase("libraryId"); }},
        {"PadResponse: expected a JSON object", [](Json& kit) { kit["pads"][0] = 108; }},
    };
    for (const auto& testCase : cases) {
        // Each case spoils a fresh kit, so its one wrong value is the only thing that can make the
        // read fail.
        auto json = jazzKitJson();
        testCase.spoil(json);
        try {
            DrumKitResponse::fromJson(json);
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted a body with a wrong " << testCase.expectedKey;
        } catch (const ResponseFormatError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(testCase.expectedKey));
            EXPECT_EQ(error.kind(), runtime::ErrorKind::parse);
        }
    }
}

TEST(LibraryResponse, ReadsPartsSoundsAndSamples)
{
    // The fixture defaults to 1.0.0, so asking for 1.2.0 shows that the version comes from the
    // body.
    const auto library = LibraryResponse::fromJson(jazzLibraryJson("1.2.0"));
    EXPECT_EQ(library.version, "1.2.0");
    ASSERT_EQ(library.parts.size(), 5u);
    EXPECT_EQ(library.parts[1].sound.midiNote, 43);
    EXPECT_EQ(
        library.parts[0].sound.samples[1],
        (SampleResponse{.id = 2002, .velocityMin = 65, .velocityMax = 127, .soundFile = "Jazz/Snare/Snare_16_[hard].flac"}));
    EXPECT_EQ(LibraryResponse::fromJson(library.toJson()), library);

    auto json = jazzLibraryJson();
    json["parts"][0]["sound"]["samples"][0]["velocityMin"] = nullptr;
    EXPECT_THROW(LibraryResponse::fromJson(json), ResponseFormatError);
    // A new body replaces the one spoiled above; otherwise the null velocityMin would already
    // cause the throw and the missing sound would go untested.
    json = jazzLibraryJson();
    json["parts"][2].erase("sound");
    EXPECT_THROW(LibraryResponse::fromJson(json), ResponseFormatError);
}

}  // namespace
}  // namespace kelvanto::testing
