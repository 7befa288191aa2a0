/*
 * Builds the local database in steps, each holding the SQL of one change; upgrade runs, lowest
 * first, those a file has not had. Later steps alter tables that earlier ones made, so their order
 * is fixed. The statements run on the caller's connection, inside its transaction; nothing here
 * begins, commits or records the version reached. missingTables stands apart from the steps and
 * compares a file with the list of current table names.
 */
#include "services/database/database_schema.h"

#include "services/database/database_seed.h"

#include <array>
#include <string_view>

namespace kelvanto::database_schema {

namespace {

// The declared types are part of the file format and stay as they were first shipped, odd ones
// included: drum_kits.kelvanto_version is INTEGER although it holds text, chapters.bpm is INTEGER
// although it receives reals, and chapters.time_signatures is declared "String".
constexpr std::array<std::string_view, 9> firstTables = {
    R"(CREATE TABLE libraries (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        version TEXT NOT NULL))",
    R"(CREATE TABLE sounds (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        midi_note INTEGER NOT NULL))",
    R"(CREATE TABLE parts (
        id INTEGER PRIMARY KEY,
        image_file TEXT NOT NULL,
        color TEXT NOT NULL,
        library_id INTEGER NOT NULL,
        sound_id INTEGER NOT NULL,
        FOREIGN KEY (library_id) REFERENCES libraries (id) ON DELETE CASCADE,
        FOREIGN KEY (sound_id) REFERENCES sounds (id) ON DELETE CASCADE))",
    R"(CREATE TABLE samples (
        id INTEGER PRIMARY KEY,
        velocity_min INTEGER NOT NULL,
        velocity_max INTEGER NOT NULL,
        sound_file TEXT NOT NULL,
        part_id INTEGER NOT NULL,
        FOREIGN KEY (part_id) REFERENCES parts (id) ON DELETE CASCADE))",
    R"(CREATE TABLE pads (
        id INTEGER PRIMARY KEY,
        type TEXT NOT NULL,
        pitch REAL NOT NULL,
        cc_pitch REAL NOT NULL,
        yaw REAL NOT NULL,
        screen_x REAL NOT NULL,
        screen_y REAL NOT NULL,
        z_index INTEGER NOT NULL,
        library_id INTEGER,
        drum_kit_id INTEGER NOT NULL,
        FOREIGN KEY (library_id) REFERENCES libraries (id) ON DELETE CASCADE,
        FOREIGN KEY (drum_kit_id) REFERENCES drum_kits (id) ON DELETE CASCADE))",
    R"(CREATE TABLE pad_sounds (
        id INTEGER PRIMARY KEY,
        pad_id INTEGER NOT NULL,
        sound_id INTEGER NOT NULL,
        FOREIGN KEY (pad_id) REFERENCES pads (id) ON DELETE CASCADE,
        FOREIGN KEY (sound_id) REFERENCES sounds (id) ON DELETE CASCADE))",
    R"(CREATE TABLE drum_kits (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        kelvanto_version INTEGER NOT NULL,
        preset_id INTEGER NOT NULL,
        backend_id INTEGER NOT NULL,
        use_hi_hat_gesture INTEGER NOT NULL,
        use_snare_gesture INTEGER NOT NULL,
        use_ride_gesture INTEGER NOT NULL,
        left_handed INTEGER NOT NULL,
        created TEXT NOT NULL,
        updated TEXT NOT NULL,
        accessed TEXT NOT NULL,
        library_id INTEGER NOT NULL,
        FOREIGN KEY (library_id) REFERENCES libraries (id) ON DELETE CASCADE))",
    R"(CREATE TABLE users (
        id INTEGER PRIMARY KEY,
        name TEXT,
        username TEXT,
        email TEXT,
        verified INTEGER,
        time_created TEXT,
        profile_picture_url TEXT,
        profile_thumbnail_url TEXT,
        selected_drum_kit_id INTEGER,
        FOREIGN KEY (selected_drum_kit_id) REFERENCES drum_kits (id)))",
    R"(CREATE TABLE failed_requests (
        id INTEGER PRIMARY KEY,
        url TEXT NOT NULL,
        method TEXT NOT NULL,
        body TEXT,
        type INTEGER NOT NULL))",
};

// courses comes first because chapters refers to it. That reference has no ON DELETE CASCADE, so
// with foreign keys on, a course that still has chapters cannot be deleted; code that empties both
// must take chapters first.
constexpr std::array<std::string_view, 2> courseTables = {
    R"(CREATE TABLE courses (
        id INTEGER PRIMARY KEY,
        title TEXT NOT NULL,
        description TEXT NOT NULL,
        summary TEXT NOT NULL,
        level INTEGER NOT NULL,
        chapter_count INTEGER NOT NULL))",
    R"(CREATE TABLE chapters (
        id INTEGER PRIMARY KEY,
        level INTEGER NOT NULL,
        title TEXT NOT NULL,
        description TEXT NOT NULL,
        bpm INTEGER NOT NULL,
        time_signatures String NOT NULL,
        song_title TEXT NOT NULL,
        artist TEXT NOT NULL,
        course_id INTEGER,
        has_vocals INTEGER,
        has_instrumentals INTEGER,
        has_album_art INTEGER,
        FOREIGN KEY (course_id) REFERENCES courses (id)))",
};

// SQLite accepts a NOT NULL column in ALTER TABLE only with a non-null default, and rows already
// stored take that default: a course saved at version 2 reads 0 in its three new columns.
constexpr std::array<std::string_view, 8> rewardColumns = {
    "ALTER TABLE courses ADD COLUMN earned_tension_rods INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE courses ADD COLUMN earned_drum_heads INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE courses ADD COLUMN earned_drum_keys INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE chapters ADD COLUMN earned_basic_tension_rods INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE chapters ADD COLUMN earned_moderate_tension_rods INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE chapters ADD COLUMN earned_drum_head INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE chapters ADD COLUMN recently_unlocked_moderate INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE chapters ADD COLUMN recently_unlocked_challenging INTEGER NOT NULL DEFAULT 0",
};

// The reference to chapters has no cascade, so these rows must go before the chapters they name.
constexpr std::string_view difficultiesTable = R"(CREATE TABLE difficulties (
        id INTEGER PRIMARY KEY,
        unlocked INTEGER NOT NULL,
        difficulty TEXT NOT NULL,
        chapter_id INTEGER,
        FOREIGN KEY (chapter_id) REFERENCES chapters (id)))";

// Refers to no other table, so no cascade can reach these rows.
constexpr std::string_view assignmentsTable = R"(CREATE TABLE assignments (
        id INTEGER PRIMARY KEY,
        device_name TEXT NOT NULL,
        assignment_part_id INTEGER NOT NULL,
        midi_note INTEGER NOT NULL))";

// The offline queue's rows name the account that made them. Rows of an older file were made by
// the account signed in now (the sign-out reset emptied the queue then); with nobody signed in,
// they belong to nobody and go.
constexpr std::array<std::string_view, 3> failedRequestAccounts = {
    "ALTER TABLE failed_requests ADD COLUMN account TEXT",
    "UPDATE failed_requests SET account = (SELECT email FROM users ORDER BY id LIMIT 1)",
    "DELETE FROM failed_requests WHERE account IS NULL",
};

// Runs the statements in array order. One that throws ends the loop, and those already run are
// left for the caller's transaction to undo.
template <std::size_t count> void executeEach(SqliteDatabase& database, const std::array<std::string_view, count>& statements)
{
    for (auto statement : statements)
        database.execute(statement);
}

}  // namespace

// The bounds are tested independently in rising order, so one call covers a gap of several
// versions: from 3 it runs the steps bounded by 4, 5 and 7, from 0 all six. No step is bounded by
// 6, so a file at 5 or 6 needs just the last. A new step goes at the end with a higher bound, and
// currentVersion has to rise with it.
void upgrade(SqliteDatabase& database, std::int64_t oldVersion)
{
    if (oldVersion < 1) {
        // pads names drum_kits before that table is created. SQLite allows it, as it looks up the
        // parent table when rows change, not at CREATE TABLE.
        executeEach(database, firstTables);
        // The seed is written before the later steps run, so it has to fit these tables as
        // firstTables declares them, without columns that a later step adds.
        database_seed::write(database);
    }
    if (oldVersion < 2)
        executeEach(database, courseTables);
    if (oldVersion < 3)
        executeEach(database, rewardColumns);
    if (oldVersion < 4)
        database.execute(difficultiesTable);
    if (oldVersion < 5)
        database.execute(assignmentsTable);
    // The account is filled in before the delete, so queued rows survive when the first user has
    // an email. On a new file the queue is empty and the step just adds the column.
    if (oldVersion < 7)
        executeEach(database, failedRequestAccounts);
}

std::vector<std::string> missingTables(SqliteDatabase& database)
{
    std::vector<std::string> missing;
    // Asks for one name at a time, so the result keeps the order of currentTables. This tests a
    // table's presence, not its columns.
    for (const auto* table : currentTables)
        if (database.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {table}).empty())
            missing.emplace_back(table);
    return missing;
}

}  // namespace kelvanto::database_schema
