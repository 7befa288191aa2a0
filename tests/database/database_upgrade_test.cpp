// Files left by every older app version are upgraded in place: their rows stay, the later
// tables and columns appear, and the seed is not written again.
#include "database_test_support.h"
#include "expected_schema.h"

namespace kelvanto::testing {
namespace {

// One row in every table that existed at `version`, as that app version would have stored it.
void fillRowsOfVersion(SqliteDatabase& database, int version)
{
    // Each row goes in after the rows it refers to, so the links hold at every step: part 1 needs
    // library 1 and sound 1, pad 1 needs kit 1, and user 1 selects kit 1. Values without a column
    // list follow the column order of expectedSchema().
    database.execute("INSERT INTO libraries VALUES (1, 'Standard', '1.0')");
    database.execute("INSERT INTO sounds VALUES (1, 'Old Kick', 36)");
    database.execute("INSERT INTO parts VALUES (1, 'SampleLibraries/Standard/Kick/image.png', '#FFFF027C', 1, 1)");
    database.execute("INSERT INTO samples VALUES (1, 1, 127, 'SampleLibraries/Standard/Kick/Kick_01_[xsoft].flac', 1)");
    // The version text stays a text in its INTEGER column, because SQLite converts only texts that
    // look like numbers.
    database.execute("INSERT INTO drum_kits VALUES (1, 'Mine', 'KELVANTO_V1', 1, 11, 1, 0, 0, 1, "
                     "'2021-07-15T08:29:40.096Z', '2021-07-15T08:29:40.096Z', '2021-07-15T08:29:40.096Z', 1)");
    database.execute("INSERT INTO pads VALUES (1, 'Foot', 0.0, 4.0, -25.0, 0.048, 0.278, 0, 1, 1)");
    database.execute("INSERT INTO pad_sounds VALUES (1, 1, 1)");
    database.execute("INSERT INTO users (id, name, email, selected_drum_kit_id) VALUES (1, 'Ada', 'ada@example.com', 1)");
    // Five values fit the table up to version 6. Version 7 adds `account`, and this insert would
    // then fail for want of a sixth value.
    database.execute("INSERT INTO failed_requests VALUES (1, '/users/self/drumkit', 'PUT', NULL, 1)");
    if (version >= 2) {
        // Columns are named because the reward columns exist only from version 3. Left out, they
        // take their default of 0.
        database.execute("INSERT INTO courses (id, title, description, summary, level, chapter_count) "
                         "VALUES (1, 'Basics', 'First steps', 'Start here', 1, 1)");
        database.execute("INSERT INTO chapters (id, level, title, description, bpm, time_signatures, song_title, "
                         "artist, course_id, has_vocals, has_instrumentals, has_album_art) "
                         "VALUES (1, 1, 'Rock', 'Beat', 120, '4/4, 3/4', 'Song', 'Band', 1, 1, 1, 0)");
    }
    // Non-zero rewards let the test tell a kept value from the default 0 that an upgrade fills in.
    if (version >= 3) {
        database.execute("UPDATE courses SET earned_tension_rods = 5");
        database.execute("UPDATE chapters SET earned_drum_head = 1");
    }
    if (version >= 4)
        database.execute("INSERT INTO difficulties VALUES (1, 1, 'Basic', 1)");
    if (version >= 5)
        database.execute("INSERT INTO assignments VALUES (1, 'TD-17', 3, 38)");
}

class DatabaseUpgradeTest : public DatabaseFolderTest, public ::testing::WithParamInterface<int> {};

TEST_P(DatabaseUpgradeTest, KeepsRowsAndGainsLaterTablesAndColumns)
{
    const int oldVersion = GetParam();
    {
        // The inner block releases this connection before the handler opens the same file.
        auto old = openPlain();
        createSchemaOfVersion(*old, oldVersion);
        fillRowsOfVersion(*old, oldVersion);
    }

    DatabaseHandler::setupDatabaseNow();

    auto database = DatabaseHandler::database();
    EXPECT_EQ(database->userVersion(), 7);
    expectCurrentSchema(*database);
    for (const auto& table : expectedSchema()) {
        SCOPED_TRACE(table.name);
        // With old version 3, `courses` (created in 2) keeps its one row, while `difficulties`
        // (created in 4) must be there but empty.
        EXPECT_EQ(rowCount(*database, table.name), table.createdInVersion <= oldVersion ? 1 : 0);
    }
    // The seed belongs to the first step only: the stored kit and sound stay as they were.
    EXPECT_EQ(database->query("SELECT name FROM sounds").front()["name"], "Old Kick");
    EXPECT_EQ(database->query("SELECT name FROM drum_kits").front()["name"], "Mine");
    // A version 1 file has no course or chapter row, so front() would have nothing to return.
    if (oldVersion >= 2) {
        const auto course = database->query("SELECT * FROM courses").front();
        EXPECT_EQ(course["title"], "Basics");
        // 5 was stored by fillRowsOfVersion from version 3 on. A version 2 file gains the column
        // during the upgrade and reads 0.
        EXPECT_EQ(course["earned_tension_rods"], oldVersion >= 3 ? 5 : 0);
        EXPECT_EQ(course["earned_drum_heads"], 0);
        EXPECT_EQ(course["earned_drum_keys"], 0);
        const auto chapter = database->query("SELECT * FROM chapters").front();
        EXPECT_EQ(chapter["time_signatures"], "4/4, 3/4");
        EXPECT_EQ(chapter["earned_drum_head"], oldVersion >= 3 ? 1 : 0);
        EXPECT_EQ(chapter["earned_basic_tension_rods"], 0);
        EXPECT_EQ(chapter["recently_unlocked_challenging"], 0);
    }
    // The queued change was made by the account signed in then.
    EXPECT_EQ(database->query("SELECT account FROM failed_requests").front()["account"], "ada@example.com");
    EXPECT_EQ(preferencesCleared, 0);
}

class DatabaseUpgradeQueueTest : public DatabaseFolderTest {};

TEST_F(DatabaseUpgradeQueueTest, QueuedChangesOfNoSignedInAccountGoWithTheUpgrade)
{
    {
        auto old = openPlain();
        createSchemaOfVersion(*old, 6);
        fillRowsOfVersion(*old, 6);
        // The queued request stays behind without a user whose email could become its account, so
        // the upgrade has to drop it.
        old->execute("DELETE FROM users");
    }
    DatabaseHandler::setupDatabaseNow();
    EXPECT_EQ(rowCount(*DatabaseHandler::database(), "failed_requests"), 0);
}

// 7 is the current version, so 1 to 6 are the possible starting points. The generator ends each
// test name in, for example, "Version3".
INSTANTIATE_TEST_SUITE_P(FromVersion, DatabaseUpgradeTest, ::testing::Values(1, 2, 3, 4, 5, 6),
                         [](const auto& generated) { return "Version" + std::to_string(generated.param); });

}  // namespace
}  // namespace kelvanto::testing
