// The sound library store: the selected kit's sample list for the host's sample loader, and the
// import of the web service's libraries by version.
#include "store_fixtures.h"
#include "store_test_support.h"

#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "support/sample_catalogue.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

namespace kelvanto::testing {
namespace {

using Service = LibraryDatabaseService;

class LibraryStoreTest : public SeededStoreTest {
protected:
    nlohmann::ordered_json instruments(bool adjustedJazzKit = false)
    {
        return nlohmann::ordered_json::parse(awaitResult(Service::getSelectedLibrarySounds(adjustedJazzKit)));
    }

    // Adds a kit of `libraryId` with one pad and selects it.
    void selectKitOfLibrary(std::int64_t libraryId, std::int64_t soundId)
    {
        const auto kits = awaitResult(DrumKitDatabaseService::insertDrumKits({DrumKitResponse::fromJson(
            drumKitJson(60 + libraryId, 10 + libraryId, "Kit", libraryId, {padJson(600 + libraryId, {soundId}, libraryId)}))}));
        selectDrumKit(*kits.front().id);
    }

    void importLibraries(const Json& libraries) { awaitResult(Service::updateLibrariesIfNeeded(libraries)); }

    // sample id -> library ids it was listed with
    static std::map<std::int64_t, std::multiset<std::int64_t>> librariesBySample(const nlohmann::ordered_json& list)
    {
        std::map<std::int64_t, std::multiset<std::int64_t>> result;
        for (const auto& instrument : list)
            result[instrument["id"]].insert(instrument["library_id"].get<std::int64_t>());
        return result;
    }

    std::string libraryVersion(std::int64_t id)
    {
        return database->query("SELECT version FROM libraries WHERE id = ?", {id}).front()["version"];
    }
};

// Folder of a seed sample -> the note of its sound.
const std::map<std::string, std::int64_t> seedNotesByFolder = {
    {"Kick", 36},   {"Snare", 38}, {"Low_Floor_Tom", 41}, {"Hi_Floor_Tom", 43},     {"Low_Tom", 45},
    {"Hi_Tom", 50}, {"HiHat", 42}, {"HiHat_Open", 46},    {"HiHat_Semi_Open", 146}, {"Pedal_HH", 44},
    {"Ride", 51},   {"China", 52}, {"Crash_1", 49},       {"Crash_2", 57},
};

// The seed's sample list: every drum sample of the Standard library once, in id order, each
// naming an embedded resource whose layer word matches its velocity range; the metronome is not
// a drum sound and stays out.
TEST_F(LibraryStoreTest, SeedKitListsEveryStandardSampleAsAnEmbeddedResource)
{
    const auto list = instruments();
    ASSERT_EQ(list.size(), 208u);
    EXPECT_EQ(
        list[0].dump(),
        R"({"id":1,"velocity_min":97,"velocity_max":127,"sound_file":"SampleLibraries_Standard_Kick_Kick_15_hard_flac","library_id":1,"midi_note":36})");

    const std::set<std::string_view> catalogue(expectedSampleCatalogue.begin(), expectedSampleCatalogue.end());
    const std::map<std::string, std::pair<std::int64_t, std::int64_t>> layers = {
        {"xsoft", {1, 32}}, {"xsft", {1, 32}}, {"soft", {33, 64}}, {"med", {65, 96}}, {"hard", {97, 127}}};
    const std::string prefix = "SampleLibraries_Standard_";
    std::set<std::string> names;
    std::int64_t previousId = 0;
    for (const auto& instrument : list) {
        const std::string name = instrument["sound_file"];
        SCOPED_TRACE(name);
        std::vector<std::string> keys;
        for (const auto& [key, value] : instrument.items())
            keys.push_back(key);
        EXPECT_THAT(keys, ::testing::ElementsAre("id", "velocity_min", "velocity_max", "sound_file", "library_id", "midi_note"));
        EXPECT_TRUE(catalogue.contains(name));
        EXPECT_TRUE(names.insert(name).second) << "listed twice";
        EXPECT_GT(instrument["id"].get<std::int64_t>(), previousId);
        previousId = instrument["id"];
        EXPECT_EQ(instrument["library_id"], 1);

        // The folder is the longest known one that the name continues with.
        ASSERT_EQ(name.rfind(prefix, 0), 0u);
        std::string instrumentFolder;
        for (const auto& [candidate, note] : seedNotesByFolder)
            if (name.compare(prefix.size(), candidate.size() + 1, candidate + "_") == 0 &&
                candidate.size() > instrumentFolder.size())
                instrumentFolder = candidate;
        ASSERT_FALSE(instrumentFolder.empty());
        EXPECT_EQ(instrument["midi_note"], seedNotesByFolder.at(instrumentFolder));

        const auto layerStart = name.rfind('_', name.size() - 6) + 1;
        const auto layer = name.substr(layerStart, name.size() - 5 - layerStart);
        const auto range = instrumentFolder == "Pedal_HH" ? std::pair<std::int64_t, std::int64_t>{1, 127} : layers.at(layer);
        EXPECT_EQ(instrument["velocity_min"], range.first);
        EXPECT_EQ(instrument["velocity_max"], range.second);
    }
    EXPECT_EQ(list.back()["id"], 224);
}

TEST_F(LibraryStoreTest, JazzKitTakesEverySampleFromTheJazzLibrary)
{
    importLibraries(Json::array({jazzLibraryJson()}));
    selectKitOfLibrary(2, 201);

    const auto list = instruments();
    const auto bySample = librariesBySample(list);
    std::set<std::int64_t> ids;
    for (const auto& [id, libraries] : bySample) {
        ids.insert(id);
        EXPECT_EQ(libraries, std::multiset<std::int64_t>{2}) << id;
    }
    EXPECT_EQ(ids, (std::set<std::int64_t>{2001, 2002, 2003, 2004, 2005, 2006, 2007}));
    EXPECT_EQ(list[0]["sound_file"], "Jazz_Snare_Snare_1_xsft_flac");
}

// A library without samples plays its sounds with the Standard library's samples, and always
// gets the Standard half-open and open hi-hat; a sample reached both ways is listed twice.
TEST_F(LibraryStoreTest, OtherLibraryBorrowsTheStandardSamples)
{
    importLibraries(Json::array({samplelessLibraryJson()}));
    selectKitOfLibrary(3, 1);

    const auto bySample = librariesBySample(instruments());
    std::map<std::int64_t, std::multiset<std::int64_t>> expected;
    for (std::int64_t id = 1; id <= 18; ++id)  // the kick, through library 3's part
        expected[id] = {3};
    for (std::int64_t id = 128; id <= 147; ++id)  // the open hi-hat, through both libraries
        expected[id] = {1, 3};
    for (std::int64_t id = 148; id <= 167; ++id)  // the half-open hi-hat, through library 1
        expected[id] = {1};
    EXPECT_EQ(bySample, expected);
}

TEST_F(LibraryStoreTest, UserWithoutKitPlaysTheStandardLibrary)
{
    importLibraries(Json::array({jazzLibraryJson()}));
    selectDrumKit(1);
    database->execute("UPDATE users SET selected_drum_kit_id = NULL");
    EXPECT_EQ(instruments().size(), 208u);
}

// Some songs need the Jazz kit with its high floor tom as 41 and its second crash in place of
// the first one.
TEST_F(LibraryStoreTest, AdjustedJazzKitMovesTheFloorTomAndTheSecondCrash)
{
    importLibraries(Json::array({jazzLibraryJson()}));
    selectKitOfLibrary(2, 201);

    const auto notesOf = [](const nlohmann::ordered_json& list) {
        std::map<std::int64_t, std::int64_t> notes;
        for (const auto& instrument : list)
            notes[instrument["id"]] = instrument["midi_note"];
        return notes;
    };
    EXPECT_EQ(notesOf(instruments()),
              (std::map<std::int64_t, std::int64_t>{
                  {2001, 38}, {2002, 38}, {2003, 43}, {2004, 49}, {2005, 57}, {2006, 46}, {2007, 46}}));
    EXPECT_EQ(notesOf(instruments(true)),
              (std::map<std::int64_t, std::int64_t>{{2001, 38}, {2002, 38}, {2003, 41}, {2005, 49}, {2006, 46}, {2007, 46}}));
}

TEST_F(LibraryStoreTest, PicturesAndMetronomeAreNoInstruments)
{
    importLibraries(Json::array({libraryJson(
        2, "Jazz", "1.0.0",
        {partJson(201, 201, "Snare", 38,
                  {sampleJson(2001, 1, 127, "Jazz/Snare/Snare_1_[xsft].flac"), sampleJson(2002, 1, 127, "Jazz/Snare/cover.png"),
                   sampleJson(2003, 1, 127, "Jazz/Metronome/metronome_high.flac")})})}));
    selectKitOfLibrary(2, 201);

    const auto list = instruments();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], 2001);

    database->execute("DELETE FROM samples WHERE id = 2001");
    EXPECT_EQ(awaitResult(Service::getSelectedLibrarySounds()), "[]");
}

// Whether a received library replaces the stored one of the same id, by semantic version; the
// built-in library's "1.0" counts as 1.0.0.
TEST_F(LibraryStoreTest, ImportsOnlyNewerVersions)
{
    struct Case {
        const char* stored;
        const char* received;
        bool imported;
    };
    const Case cases[] = {
        {"1.0", "1.0", false},         {"1.0", "1.0.0", false},   {"1.0", "0.9.9", false},
        {"1.0", "1.0.0-beta", false},  {"1.0", "1.0.1", true},    {"1.0", "1.1", true},
        {"1.0.0-beta", "1.0.0", true}, {"2.0.0", "10.0.0", true}, {"1.0.0+build.7", "1.0.0+build.8", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.stored) + " then " + testCase.received);
        database->execute("UPDATE libraries SET name = 'Standard', version = ? WHERE id = 1", {testCase.stored});
        importLibraries(Json::array({libraryJson(1, "Standard (account)", testCase.received,
                                                 {partJson(1, 1, "Kick", 36, {sampleJson(1, 1, 127, "Kick.flac")})})}));
        EXPECT_EQ(libraryVersion(1), testCase.imported ? testCase.received : testCase.stored);
        if (testCase.imported) {
            // Start the next case from the seed again.
            DatabaseHandler::deleteTablesNow(*database);
            DatabaseHandler::seedDatabaseNow(*database);
        }
    }
}

TEST_F(LibraryStoreTest, NewLibraryIsImportedEvenAlone)
{
    importLibraries(Json::array({jazzLibraryJson()}));
    EXPECT_EQ(libraryVersion(2), "1.0.0");
    EXPECT_EQ(count("parts WHERE library_id = 2"), 5);
    EXPECT_EQ(count("samples JOIN parts ON parts.id = samples.part_id WHERE parts.library_id = 2"), 7);
}

// A newer version rewrites the library's parts and samples; the kits and the user's choice
// stay, and sounds that pads play are kept as they are.
TEST_F(LibraryStoreTest, NewerVersionRewritesPartsWhileKitsRemain)
{
    selectDrumKit(1);
    const auto kitRowsBefore = database->query("SELECT * FROM drum_kits");
    const auto padRowsBefore = database->query("SELECT * FROM pads ORDER BY id");
    importLibraries(Json::array({libraryJson(
        1, "Standard", "1.1.0",
        {partJson(1, 1, "Kick renamed", 35,
                  {sampleJson(1, 1, 64, "SampleLibraries/Standard/Kick/Kick_01_[xsoft].flac"),
                   sampleJson(900, 65, 127, "SampleLibraries/Standard/Kick/Kick_18_[hard].flac")}),
         partJson(2, 2, "Snare", 38, {sampleJson(19, 1, 127, "SampleLibraries/Standard/Snare/Snare_20_[hard].flac")})})}));

    EXPECT_EQ(libraryVersion(1), "1.1.0");
    EXPECT_EQ(database->query("SELECT * FROM drum_kits"), kitRowsBefore);
    EXPECT_EQ(database->query("SELECT * FROM pads ORDER BY id"), padRowsBefore);
    EXPECT_EQ(count("users WHERE selected_drum_kit_id = 1"), 1);
    EXPECT_EQ(count("sounds WHERE id = 1 AND name = 'Kick' AND midi_note = 36"), 1) << "an existing sound stays";
    EXPECT_EQ(count("parts WHERE library_id = 1"), 2) << "parts the new version does not list are gone";

    const auto bySample = librariesBySample(instruments());
    EXPECT_EQ(bySample.size(), 3u);
    EXPECT_TRUE(bySample.contains(900));
    EXPECT_EQ(database->query("SELECT velocity_max FROM samples WHERE id = 1").front()["velocity_max"], 64);
}

TEST_F(LibraryStoreTest, VersionThatCannotBeComparedStopsTheImportThere)
{
    const auto failure = awaitFailure(Service::updateLibrariesIfNeeded(Json::array({
        jazzLibraryJson(),
        libraryJson(1, "Standard", "latest", Json::array()),
        samplelessLibraryJson(),
    })));

    EXPECT_THAT(failure, ::testing::HasSubstr("latest"));
    EXPECT_EQ(libraryVersion(2), "1.0.0") << "the library before it is imported";
    EXPECT_EQ(libraryVersion(1), "1.0");
    EXPECT_EQ(count("libraries WHERE id = 3"), 0) << "the one after it is not looked at";
}

TEST_F(LibraryStoreTest, MalformedLibraryFailsTheImport)
{
    auto noNote = jazzLibraryJson();
    noNote["parts"][0]["sound"].erase("midiNote");
    EXPECT_THAT(awaitFailure(Service::updateLibrariesIfNeeded(Json::array({noNote}))),
                ::testing::HasSubstr("SoundResponse.midiNote"));
    EXPECT_THAT(awaitFailure(Service::updateLibrariesIfNeeded(jazzLibraryJson())), ::testing::HasSubstr("list"));
    EXPECT_EQ(count("libraries"), 1);
}

// A library is written whole or not at all: one left half written would carry the new version
// and never be imported again.
TEST_F(LibraryStoreTest, LibraryThatCannotBeStoredKeepsTheOldOne)
{
    const auto before = rowCounts(*database);
    database->execute("CREATE TEMP TRIGGER refuse_sample BEFORE INSERT ON samples WHEN NEW.id = 901"
                      " BEGIN SELECT RAISE(ABORT, 'sample refused'); END");

    const auto failure = awaitFailure(Service::updateLibrariesIfNeeded(
        Json::array({libraryJson(1, "Standard", "2.0.0",
                                 {partJson(1, 1, "Kick", 36, {sampleJson(1, 1, 127, "a.flac")}),
                                  partJson(2, 2, "Snare", 38, {sampleJson(901, 1, 127, "b.flac")})})})));

    EXPECT_THAT(failure, ::testing::HasSubstr("sample refused"));
    EXPECT_EQ(libraryVersion(1), "1.0");
    EXPECT_EQ(rowCounts(*database), before);
    EXPECT_EQ(instruments().size(), 208u);
}

}  // namespace
}  // namespace kelvanto::testing
