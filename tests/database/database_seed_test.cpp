// The built-in "Standard" kit written as seed, the emptying of the account tables, reseeding,
// and the foreign-key cascades between the kit and library tables.
#include "database_test_support.h"

#include "services/database/sample_resource_name.h"
#include "support/sample_catalogue.h"

#include <gmock/gmock.h>

#include <regex>
#include <set>

namespace kelvanto::testing {
namespace {

// Runs the real set-up on a fresh folder before each database test, so a test starts from seeded
// tables and reaches them through one shared connection. The seed tests read rows back by id and
// compare them with written-out values. The emptying and reseeding tests then call the handler's
// own steps on that connection and count what is left. The cascade tests add a second library,
// delete one row and compare the ids in each dependent table with a snapshot taken before. The
// resource-name test needs no database and stands outside the fixture.
class DatabaseSeedTest : public DatabaseFolderTest {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so without this call the base fixture's
        // preparation would be skipped.
        DatabaseFolderTest::SetUp();
        DatabaseHandler::setupDatabaseNow();
        database = DatabaseHandler::database();
    }

    // Returns the whole row, or an empty ColumnMap when the id is absent; the skipped-id checks
    // recognise that by is_null(). The id is bound as a parameter, but SQL has no placeholders for
    // table names, so the name goes into the text quoted.
    ColumnMap rowWithId(const std::string& table, std::int64_t id)
    {
        const auto rows = database->query("SELECT * FROM " + quotedIdentifier(table) + " WHERE id = ?", {id});
        return rows.empty() ? ColumnMap() : rows.front();
    }

    // Reads the first value of each row, so a query should select a single integer column. Rows
    // come in the order the SQL gives them: add ORDER BY where a test compares the list with a
    // fixed sequence.
    std::vector<std::int64_t> ids(const std::string& sql)
    {
        std::vector<std::int64_t> list;
        for (const auto& row : database->query(sql))
            list.push_back(row.front().get<std::int64_t>());
        return list;
    }

    std::shared_ptr<SqliteDatabase> database;
};

// Both velocity bounds are inclusive: the layers 1 to 32 and 33 to 64 meet without a gap or an
// overlap.
struct SampleRow {
    std::int64_t id;
    std::int64_t velocityMin, velocityMax;
    std::string file;  // below "SampleLibraries/Standard/"
    std::int64_t partId;
};

// The first and last sample of every part, and the two file names given as examples of the
// floor tom's odd spelling.
const SampleRow sampleSpotChecks[] = {
    {1, 97, 127, "Kick/Kick_15_[hard].flac", 1},
    {18, 33, 64, "Kick/Kick_07_[soft].flac", 1},
    {19, 1, 32, "Snare/Snare_01_[xsoft].flac", 2},
    {38, 33, 64, "Snare/Snare_08_[soft].flac", 2},
    {39, 1, 32, "Low_Floor_Tom/Tom03_03_[xsft].flac", 3},
    {56, 33, 64, "Low_Floor_Tom/Tom03_06_[soft].flac", 3},
    {57, 65, 96, "Hi_Floor_Tom/Hi_Floor_Tom 10-Tom03_10_[med].flac", 4},
    {60, 65, 96, "Hi_Floor_Tom/Hi_Floor_Tom 12-Tom03_12_[med].flac", 4},
    {63, 33, 64, "Hi_Floor_Tom/Hi_Floor_Tom 7-Tom03_07_[soft].flac", 4},
    {74, 97, 127, "Hi_Floor_Tom/Hi_Floor_Tom 18-Tom03_18_[hard].flac", 4},
    {75, 97, 127, "Low_Tom/Tom02_16_[hard].flac", 5},
    {90, 65, 96, "Low_Tom/Tom02_08_[med].flac", 5},
    {91, 97, 127, "Hi_Tom/Tom01_17_[hard].flac", 6},
    {107, 97, 127, "Hi_Tom/Tom01_13_[hard].flac", 6},
    {108, 97, 127, "HiHat/Hihat_17_[hard].flac", 7},
    {127, 1, 32, "HiHat/Hihat_05_[xsft].flac", 7},
    {128, 97, 127, "HiHat_Open/Hihat_Open_16_[hard].flac", 8},
    {147, 65, 96, "HiHat_Open/Hihat_Open_14_[med].flac", 8},
    {148, 97, 127, "HiHat_Semi_Open/Hihat_Semi_19_[hard].flac", 9},
    {167, 65, 96, "HiHat_Semi_Open/Hihat_Semi_11_[med].flac", 9},
    {168, 1, 127, "HiHat_Pedal/Hihat_Foot_01_[hard].flac", 10},
    {169, 65, 96, "Ride/Ride_Bow_10_[med].flac", 11},
    {184, 33, 64, "Ride/Ride_Bow_06_[soft].flac", 11},
    {201, 97, 127, "China/ChinaR_07_[hard].flac", 13},
    {208, 1, 32, "China/ChinaR_02_[xsft].flac", 13},
    {209, 33, 64, "Crash_1/Crash_1 3_[soft].flac", 14},
    {216, 33, 64, "Crash_1/Crash_1 4_[soft].flac", 14},
    {217, 1, 32, "Crash_2/Crash_2 1_[xsft].flac", 15},
    {224, 97, 127, "Crash_2/Crash_2 8_[hard].flac", 15},
    {225, 1, 127, "Metronome/metronome.flac", 16},
};

// Whole rows are compared, not chosen columns, so adding, dropping or renaming a column in one of
// these tables fails here too.
TEST_F(DatabaseSeedTest, WritesTheBuiltInKitAndItsLibrary)
{
    EXPECT_EQ(rowWithId("libraries", 1), (ColumnMap{{"id", 1}, {"name", "Standard"}, {"version", "1.0"}}));
    EXPECT_EQ(rowWithId("drum_kits", 1),
              (ColumnMap{{"id", 1},
                         {"name", "Standard"},
                         {"kelvanto_version", "KELVANTO_V1"},
                         {"preset_id", 1},
                         {"backend_id", 11},
                         {"use_hi_hat_gesture", 0},
                         {"use_snare_gesture", 0},
                         {"use_ride_gesture", 0},
                         {"left_handed", 0},
                         {"created", "2021-07-15T08:29:40.096Z"},
                         {"updated", "2021-07-21T08:41:39.314Z"},
                         {"accessed", "2021-07-21T09:00:53.334Z"},
                         {"library_id", 1}}));

    EXPECT_EQ(rowWithId("pads", 1),
              (ColumnMap{{"id", 1},
                         {"type", "Foot"},
                         {"pitch", 0.0},
                         {"cc_pitch", 4.0},
                         {"yaw", -25.0},
                         {"screen_x", 0.048},
                         {"screen_y", 0.278},
                         {"z_index", 0},
                         {"library_id", 1},
                         {"drum_kit_id", 1}}));
    EXPECT_EQ(rowWithId("pads", 5)["pitch"], -5.0);
    EXPECT_EQ(rowWithId("pads", 9)["screen_y"], 0.2);
    // Thirteen pads use the values 0 to 13 with 2 left out; each value occurs once, so no two pads
    // share a z_index.
    EXPECT_EQ(ids("SELECT z_index FROM pads ORDER BY z_index"),
              (std::vector<std::int64_t>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(ids("SELECT id FROM pads WHERE library_id = 1 AND drum_kit_id = 1").size(), 13u);

    EXPECT_EQ(rowWithId("sounds", 9), (ColumnMap{{"id", 9}, {"name", "HiHat Semi Open"}, {"midi_note", 146}}));
    EXPECT_EQ(rowWithId("sounds", 24), (ColumnMap{{"id", 24}, {"name", "Kick 2"}, {"midi_note", 36}}));
    // The gap at 24 is the Kick 2 row checked above, whose note is 36.
    EXPECT_EQ(ids("SELECT id FROM sounds WHERE midi_note = 0"), (std::vector<std::int64_t>{18, 19, 20, 21, 22, 23, 25, 26}));

    EXPECT_EQ(rowWithId("parts", 4),
              (ColumnMap{{"id", 4},
                         {"image_file", "SampleLibraries/Standard/Hi_Floor_Tom/image.png"},
                         {"color", "#FF7330F3"},
                         {"library_id", 1},
                         {"sound_id", 4}}));
    // Part and sound ids do not run in step: part 4 has sound 4, but part 21 has sound 22. Never
    // use one id in place of the other.
    EXPECT_EQ(rowWithId("parts", 21),
              (ColumnMap{{"id", 21},
                         {"image_file", "SampleLibraries/Standard/TomHolder/image.png"},
                         {"color", "#FFFFFFFF"},
                         {"library_id", 1},
                         {"sound_id", 22}}));

    // The skipped ids are not written.
    EXPECT_TRUE(rowWithId("sounds", 12).is_null());
    EXPECT_TRUE(rowWithId("parts", 12).is_null());
    EXPECT_TRUE(rowWithId("pad_sounds", 13).is_null());
    // Sample ids end at 225 and these 16 are unused, which leaves the 209 rows that the counts
    // elsewhere expect.
    EXPECT_TRUE(ids("SELECT id FROM samples WHERE id BETWEEN 185 AND 200").empty());

    // Ordered by pad sound id, not by sound id: the sequence 7, 9, 8 is part of what the seed must
    // keep.
    EXPECT_EQ(ids("SELECT sound_id FROM pad_sounds WHERE pad_id = 3 ORDER BY id"), (std::vector<std::int64_t>{7, 9, 8}));
    EXPECT_EQ(ids("SELECT sound_id FROM pad_sounds WHERE pad_id >= 10 ORDER BY pad_id"),
              (std::vector<std::int64_t>{18, 19, 20, 21}));  // the stand placeholders
    // Ten of the 25 sounds are on no pad. The other 15 are covered by 15 pad sounds, so no sound
    // is used twice. NOT IN would return no rows at all if a sound_id were NULL, so the list also
    // shows that each pad sound names a sound.
    EXPECT_EQ(ids("SELECT id FROM sounds WHERE id NOT IN (SELECT sound_id FROM pad_sounds) ORDER BY id"),
              (std::vector<std::int64_t>{4, 13, 15, 16, 17, 22, 23, 24, 25, 26}));

    for (const auto& sample : sampleSpotChecks) {
        SCOPED_TRACE("sample " + std::to_string(sample.id));
        // The stored path is the shared prefix plus the short name from the table, so a wrong
        // folder fails as well as a wrong file.
        EXPECT_EQ(rowWithId("samples", sample.id),
                  (ColumnMap{{"id", sample.id},
                             {"velocity_min", sample.velocityMin},
                             {"velocity_max", sample.velocityMax},
                             {"sound_file", "SampleLibraries/Standard/" + sample.file},
                             {"part_id", sample.partId}}));
    }
}

TEST_F(DatabaseSeedTest, EverySampleVelocityRangeMatchesItsLayerWord)
{
    // The files spell the softest layer in two ways, and both words mean 1 to 32.
    const std::map<std::string, std::pair<int, int>> layers = {
        {"xsoft", {1, 32}}, {"xsft", {1, 32}}, {"soft", {33, 64}}, {"med", {65, 96}}, {"hard", {97, 127}}};
    // Group 1 is the folder and group 2 the layer word: "Kick/Kick_15_[hard].flac" gives "Kick"
    // and "hard". The middle part accepts anything, because some file names contain spaces and
    // hyphens.
    const std::regex layered(R"(SampleLibraries/Standard/([A-Za-z0-9_]+)/.*_\[([a-z]+)\]\.flac)");
    std::set<std::string> namesPerPart;
    // A sample that covers 1 to 127 spans 126 and is left out, since its range does not follow a
    // layer word. The widest layer, 97 to 127, spans only 30, so no layered sample is lost.
    for (const auto& sample : database->query("SELECT s.*, p.image_file FROM samples s JOIN parts p ON p.id = s.part_id "
                                              "WHERE s.velocity_max - s.velocity_min < 126")) {
        const auto file = sample["sound_file"].get<std::string>();
        SCOPED_TRACE(file);
        std::smatch match;
        // An assertion rather than an expectation: after a failed match the groups read below
        // would be empty.
        ASSERT_TRUE(std::regex_match(file, match, layered));
        // at() throws for a word that is not in the map, so a new spelling fails the test instead
        // of passing unchecked.
        const auto [least, most] = layers.at(match[2].str());
        EXPECT_EQ(sample["velocity_min"], least);
        EXPECT_EQ(sample["velocity_max"], most);
        // A sample lies in the folder of the part that owns it.
        EXPECT_EQ(sample["image_file"], "SampleLibraries/Standard/" + match[1].str() + "/image.png");
        // The set holds full paths, so the same file name in two folders would not count as a
        // repeat.
        EXPECT_TRUE(namesPerPart.insert(file).second) << "listed twice";
    }
    EXPECT_EQ(namesPerPart.size(), 207u);  // all but the pedal hi-hat and the metronome
}

TEST_F(DatabaseSeedTest, EveryDrumSampleResolvesToAnEmbeddedResource)
{
    const std::set<std::string_view> catalogue(expectedSampleCatalogue.begin(), expectedSampleCatalogue.end());
    std::set<std::string> resolved;
    for (const auto& sample : database->query("SELECT sound_file FROM samples")) {
        // The path stored in the table goes through the same conversion whose rules are checked in
        // the next test, so a seed typo shows up as a name missing from the catalogue.
        const auto name = sampleResourceName(sample["sound_file"].get<std::string>());
        if (name.find("metronome") != std::string::npos)
            continue;  // the host plays its clicks by fixed names
        EXPECT_TRUE(catalogue.contains(name)) << name;
        resolved.insert(name);
    }
    // 209 samples less the metronome. The conversion drops characters, so two paths could end up
    // with one name; counting distinct names shows that none do.
    EXPECT_EQ(resolved.size(), 208u);
}

TEST(SampleResourceName, FollowsTheEmbeddingRules)
{
    // Slashes, spaces and dots become underscores, while brackets and hyphens vanish, so "Tom
    // 7-Tom03" turns into "Tom_7Tom03". Two folders are renamed: HiHat_Pedal to Pedal_HH and
    // Ride_Bell to Ride_Bel, the latter only as a folder, not in the file name. Double underscores
    // are then merged once: "a - b" passes through "a__b" to "a_b", but "a___b" keeps two.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"SampleLibraries/Standard/Kick/Kick_15_[hard].flac", "SampleLibraries_Standard_Kick_Kick_15_hard_flac"},
        {"SampleLibraries/Standard/HiHat_Pedal/Hihat_Foot_01_[hard].flac",
         "SampleLibraries_Standard_Pedal_HH_Hihat_Foot_01_hard_flac"},
        {"SampleLibraries/Standard/Hi_Floor_Tom/Hi_Floor_Tom 7-Tom03_07_[soft].flac",
         "SampleLibraries_Standard_Hi_Floor_Tom_Hi_Floor_Tom_7Tom03_07_soft_flac"},
        {"SampleLibraries/Standard/Crash_1/Crash_1 3_[soft].flac", "SampleLibraries_Standard_Crash_1_Crash_1_3_soft_flac"},
        {"Jazz/Ride_Bell/Ride_Bell_3_[soft].flac", "Jazz_Ride_Bel_Ride_Bell_3_soft_flac"},
        {"Jazz/HiHat_Pedal/Pedal_HH_2_[xsft].flac", "Jazz_Pedal_HH_Pedal_HH_2_xsft_flac"},
        {"a - b", "a_b"},
        {"a___b", "a__b"},  // one pass only
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(sampleResourceName(file), name) << file;
}

TEST_F(DatabaseSeedTest, SeedOverTakenIdsFailsAtItsFirstInsert)
{
    const auto before = rowCounts(*database);
    // The kit is already there, so library 1 collides at once and no count changes.
    EXPECT_THROW(DatabaseHandler::seedDatabaseNow(*database), DatabaseError);
    EXPECT_EQ(rowCounts(*database), before);

    // Outside a transaction the inserts before the failing one stay.
    DatabaseHandler::deleteTablesNow(*database);
    // This row takes an id that the seed needs, so the seed gets past its first tables and fails
    // only at the sounds.
    database->execute("INSERT INTO sounds VALUES (1, 'Left over', 36)");
    EXPECT_THROW(DatabaseHandler::seedDatabaseNow(*database), DatabaseError);
    // The counts show the insert order: library, kit and pads come before sounds, and parts after
    // them. The seed opens no transaction of its own, so a caller that needs all or nothing must
    // open one.
    EXPECT_EQ(rowCount(*database, "libraries"), 1);
    EXPECT_EQ(rowCount(*database, "drum_kits"), 1);
    EXPECT_EQ(rowCount(*database, "pads"), 13);
    // The one row is the left-over put in above, not a seeded sound.
    EXPECT_EQ(rowCount(*database, "sounds"), 1);
    EXPECT_EQ(rowCount(*database, "parts"), 0);
}

TEST_F(DatabaseSeedTest, DeleteTablesEmptiesAccountTablesAndReseedRestoresTheKit)
{
    // A kit that a user has selected cannot be deleted, so this row makes the emptying fail if it
    // reaches drum_kits while the user is still there.
    database->execute("INSERT INTO users (name, selected_drum_kit_id) VALUES ('Ada', 1)");
    database->execute("INSERT INTO courses VALUES (1, 'Basics', 'd', 's', 1, 1, 0, 0, 0)");
    database->execute("INSERT INTO chapters (id, level, title, description, bpm, time_signatures, song_title, artist, "
                      "course_id) VALUES (1, 1, 't', 'd', 120, '4/4', 's', 'a', 1)");
    database->execute("INSERT INTO difficulties VALUES (1, 1, 'Basic', 1)");
    database->execute("INSERT INTO assignments VALUES (1, 'TD-17', 3, 38)");
    database->execute("INSERT INTO failed_requests VALUES (1, '/users/self/drumkit', 'PUT', '{\"id\":1}', 1, 'ada@example.com')");

    DatabaseHandler::deleteTablesNow(*database);

    auto counts = rowCounts(*database);
    // These two tables survive the emptying. The assignment stays even though part 3, which it
    // names, is gone by now.
    EXPECT_EQ(counts["assignments"], 1);
    EXPECT_EQ(counts["failed_requests"], 1);
    // With the two survivors taken out, the loop demands zero of whatever remains, so a table
    // added to rowCounts later is covered without a change here.
    counts.erase("assignments");
    counts.erase("failed_requests");
    for (const auto& [table, count] : counts)
        EXPECT_EQ(count, 0) << table;  // pads and pad_sounds through the cascades

    // The seed writes fixed ids, so it works again only because the old rows are gone.
    DatabaseHandler::seedDatabaseNow(*database);
    EXPECT_EQ(rowCount(*database, "samples"), 209);
    EXPECT_EQ(rowCount(*database, "pad_sounds"), 15);
    EXPECT_EQ(rowCount(*database, "assignments"), 1);
}

TEST_F(DatabaseSeedTest, DeleteTablesStopsAtFirstFailureKeepingWhatItEmptied)
{
    // A reference without a delete action that the emptying order does not cover.
    database->execute("CREATE TABLE notes_of_sounds (id INTEGER PRIMARY KEY, sound_id INTEGER REFERENCES sounds (id))");
    database->execute("INSERT INTO notes_of_sounds VALUES (1, 1)");

    EXPECT_THROW(DatabaseHandler::deleteTablesNow(*database), DatabaseError);

    // Tables emptied before the failure stay empty, because no transaction surrounds the steps.
    EXPECT_EQ(rowCount(*database, "drum_kits"), 0);
    EXPECT_EQ(rowCount(*database, "samples"), 0);
    // A failing DELETE is undone as a whole, so the 24 sounds that nothing in the added table
    // refers to stay as well.
    EXPECT_EQ(rowCount(*database, "sounds"), 25);
    // Libraries come after sounds in the emptying order and are not reached.
    EXPECT_EQ(rowCount(*database, "libraries"), 1);
}

// A second library with its own kit, beside the seed: library 2 has sound 30, part 30 and
// sample 300; kit 2 (library 2) has pad 20 playing sound 30 (pad sound 40); the built-in kit
// gains pad 21, with no library, also playing sound 30 (pad sound 41); the user selects kit 1.
void addSecondLibrary(SqliteDatabase& database)
{
    // Foreign keys are checked at each insert, so parents go in before the rows that name them.
    // The values are given by position: a new column in one of these tables means changing its
    // line here.
    database.execute("INSERT INTO libraries VALUES (2, 'Jazz', '1.0.0')");
    database.execute("INSERT INTO sounds VALUES (30, 'Brush', 38)");
    database.execute("INSERT INTO parts VALUES (30, 'SampleLibraries/Jazz/Snare/image.png', '#FF000000', 2, 30)");
    database.execute("INSERT INTO samples VALUES (300, 1, 127, 'Jazz/Snare/Snare_1_[xsft].flac', 30)");
    database.execute("INSERT INTO drum_kits VALUES (2, 'Jazz', 'KELVANTO_V1', 2, 12, 0, 0, 0, 0, "
                     "'2021-07-15T08:29:40.096Z', '2021-07-15T08:29:40.096Z', '2021-07-15T08:29:40.096Z', 2)");
    database.execute("INSERT INTO pads VALUES (20, 'HandRow1', 0, 0, 0, 0.5, 0.5, 1, 2, 2)");
    // With no library of its own, this pad depends on kit 1 alone, so deleting library 2 must
    // leave it.
    database.execute("INSERT INTO pads VALUES (21, 'HandRow1', 0, 0, 0, 0.5, 0.5, 14, NULL, 1)");
    database.execute("INSERT INTO pad_sounds VALUES (40, 20, 30)");
    database.execute("INSERT INTO pad_sounds VALUES (41, 21, 30)");
    // This selection is what blocks the deletion of kit 1, and of library 1 through it.
    database.execute("INSERT INTO users (id, name, selected_drum_kit_id) VALUES (1, 'Ada', 1)");
}

struct CascadeCase {
    const char* name;
    const char* statement;
    // When set, the statement must throw and leave the rows as they were, so gone stays empty.
    bool fails;
    std::map<std::string, std::vector<std::int64_t>> gone;  // ids removed, per table
};

class CascadeTest : public DatabaseSeedTest, public ::testing::WithParamInterface<CascadeCase> {};

// Compares full id sets rather than counts, so a cascade that removes the wrong row is caught even
// if the number is right.
TEST_P(CascadeTest, RemovesExactlyTheDependentRows)
{
    addSecondLibrary(*database);
    const std::vector<std::string> tables = {"libraries", "sounds", "parts",      "samples",
                                             "drum_kits", "pads",   "pad_sounds", "users"};
    // Taken after the second library is added, so its rows are part of the comparison.
    std::map<std::string, std::set<std::int64_t>> before;
    for (const auto& table : tables)
        for (auto id : ids("SELECT id FROM " + table))
            before[table].insert(id);

    if (GetParam().fails) {
        EXPECT_THROW(database->execute(GetParam().statement), DatabaseError);
    } else {
        database->execute(GetParam().statement);
    }

    for (const auto& table : tables) {
        auto expected = before[table];
        if (const auto gone = GetParam().gone.find(table); gone != GetParam().gone.end()) {
            for (auto id : gone->second) {
                // Checks the case itself: an id listed as gone that was never in the table fails
                // here instead of passing unnoticed.
                EXPECT_EQ(expected.erase(id), 1u) << table << " " << id;
            }
        }
        const auto remaining = ids("SELECT id FROM " + table);
        // Compared as sets because the query sets no order.
        EXPECT_EQ(std::set<std::int64_t>(remaining.begin(), remaining.end()), expected) << table;
    }
}

// Both ends are included: range(1, 18) gives the 18 samples of part 1. A first above last gives an
// empty list.
std::vector<std::int64_t> range(std::int64_t first, std::int64_t last)
{
    std::vector<std::int64_t> list;
    for (auto id = first; id <= last; ++id)
        list.push_back(id);
    return list;
}

// Sounds belong to no library, so deleting library 2 removes part 30, sample 300, kit 2, pad 20
// and pad sound 40, but leaves sound 30 and pad sound 41. Deleting sound 30 instead takes both pad
// sounds and leaves the pads. The case names become test names, so they must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Deletes, CascadeTest,
    ::testing::Values(
        CascadeCase{
            "LibraryTakesItsPartsSamplesKitsAndPads",
            "DELETE FROM libraries WHERE id = 2",
            false,
            {{"libraries", {2}}, {"parts", {30}}, {"samples", {300}}, {"drum_kits", {2}}, {"pads", {20}}, {"pad_sounds", {40}}}},
        CascadeCase{"SoundTakesItsPartsSamplesAndPadSounds",
                    "DELETE FROM sounds WHERE id = 30",
                    false,
                    {{"sounds", {30}}, {"parts", {30}}, {"samples", {300}}, {"pad_sounds", {40, 41}}}},
        CascadeCase{
            "PartTakesOnlyItsSamples", "DELETE FROM parts WHERE id = 1", false, {{"parts", {1}}, {"samples", range(1, 18)}}},
        CascadeCase{"KitTakesItsPadsAndTheirSounds",
                    "DELETE FROM drum_kits WHERE id = 2",
                    false,
                    {{"drum_kits", {2}}, {"pads", {20}}, {"pad_sounds", {40}}}},
        CascadeCase{"PadTakesItsSoundsOnly", "DELETE FROM pads WHERE id = 3", false, {{"pads", {3}}, {"pad_sounds", {6, 7, 8}}}},
        CascadeCase{"SelectedKitCannotGo", "DELETE FROM drum_kits WHERE id = 1", true, {}},
        CascadeCase{"LibraryOfSelectedKitCannotGo", "DELETE FROM libraries WHERE id = 1", true, {}}),
    [](const auto& generated) { return std::string(generated.param.name); });

}  // namespace
}  // namespace kelvanto::testing
