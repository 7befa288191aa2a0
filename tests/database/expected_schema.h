/*
 * Turns one list of tables into two things: the SQL that builds a file as it stood at a chosen
 * version, and the checks on what SQLite reports about a finished file. createSchemaOfVersion
 * filters the list by the version numbers on its tables and columns, while expectCurrentSchema
 * compares the whole list, whatever the versions. A schema change is therefore entered here once,
 * with its version, and reaches both. Column order in the list matters to both functions, but the
 * order of tables and foreign keys does not affect the checks.
 */
#pragma once
// The database schema as the app's file format fixes it, written out by hand: each table with
// the version that created it, its columns in file order (with the version that added each
// later column) and its foreign keys. Tests compare files against it and build the files of
// older app versions from it.

#include "services/database/sqlite_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelvanto::testing {

// The type is compared as the literal text of the declaration, so "String" and "TEXT" differ here
// even where the stored values look alike.
struct ExpectedColumn {
    std::string name;
    std::string type;
    bool notNull;
    std::string defaultValue;  // empty when the column has no default
    // Initialisers that give four values, as required() and nullable() do, leave this at 0.
    int addedInVersion = 0;  // 0: created with its table
};

// The parent column is not stored, since the builder and the checks both take it to be `id`.
// Updates are expected to be NO ACTION.
struct ExpectedForeignKey {
    std::string column;
    std::string table;
    std::string onDelete;  // "CASCADE" or "NO ACTION"
};

// `id` is left out of the columns because both functions add it themselves as an INTEGER primary
// key.
struct ExpectedTable {
    std::string name;
    int createdInVersion;
    std::vector<ExpectedColumn> columns;  // after the id column
    std::vector<ExpectedForeignKey> foreignKeys;
};

inline ExpectedColumn required(std::string name, std::string type)
{
    return {std::move(name), std::move(type), true, ""};
}
inline ExpectedColumn nullable(std::string name, std::string type)
{
    return {std::move(name), std::move(type), false, ""};
}
// The default is needed as well as NOT NULL: SQLite refuses to add a NOT NULL column to an
// existing table unless it has a non-null default.
inline ExpectedColumn reward(std::string name)
{
    return {std::move(name), "INTEGER", true, "0", 3};
}

// The list is built on the first call and then shared, so callers can keep references into it
// while they loop.
inline const std::vector<ExpectedTable>& expectedSchema()
{
    // `pads` stands before the `drum_kits` table it refers to. That works because SQLite does not
    // look for the parent table when it creates the child. Columns added later come last in their
    // table, which is where ALTER TABLE puts them.
    static const std::vector<ExpectedTable> tables = {
        {"libraries", 1, {required("name", "TEXT"), required("version", "TEXT")}, {}},
        {"sounds", 1, {required("name", "TEXT"), required("midi_note", "INTEGER")}, {}},
        {"parts",
         1,
         {required("image_file", "TEXT"), required("color", "TEXT"), required("library_id", "INTEGER"),
          required("sound_id", "INTEGER")},
         {{"library_id", "libraries", "CASCADE"}, {"sound_id", "sounds", "CASCADE"}}},
        {"samples",
         1,
         {required("velocity_min", "INTEGER"), required("velocity_max", "INTEGER"), required("sound_file", "TEXT"),
          required("part_id", "INTEGER")},
         {{"part_id", "parts", "CASCADE"}}},
        {"pads",
         1,
         {required("type", "TEXT"), required("pitch", "REAL"), required("cc_pitch", "REAL"), required("yaw", "REAL"),
          required("screen_x", "REAL"), required("screen_y", "REAL"), required("z_index", "INTEGER"),
          nullable("library_id", "INTEGER"), required("drum_kit_id", "INTEGER")},
         {{"library_id", "libraries", "CASCADE"}, {"drum_kit_id", "drum_kits", "CASCADE"}}},
        {"pad_sounds",
         1,
         {required("pad_id", "INTEGER"), required("sound_id", "INTEGER")},
         {{"pad_id", "pads", "CASCADE"}, {"sound_id", "sounds", "CASCADE"}}},
        {"drum_kits",
         1,
         {required("name", "TEXT"), required("kelvanto_version", "INTEGER"), required("preset_id", "INTEGER"),
          required("backend_id", "INTEGER"), required("use_hi_hat_gesture", "INTEGER"), required("use_snare_gesture", "INTEGER"),
          required("use_ride_gesture", "INTEGER"), required("left_handed", "INTEGER"), required("created", "TEXT"),
          required("updated", "TEXT"), required("accessed", "TEXT"), required("library_id", "INTEGER")},
         {{"library_id", "libraries", "CASCADE"}}},
        {"users",
         1,
         {nullable("name", "TEXT"), nullable("username", "TEXT"), nullable("email", "TEXT"), nullable("verified", "INTEGER"),
          nullable("time_created", "TEXT"), nullable("profile_picture_url", "TEXT"), nullable("profile_thumbnail_url", "TEXT"),
          nullable("selected_drum_kit_id", "INTEGER")},
         {{"selected_drum_kit_id", "drum_kits", "NO ACTION"}}},
        {"failed_requests",
         1,
         {required("url", "TEXT"),
          required("method", "TEXT"),
          nullable("body", "TEXT"),
          required("type", "INTEGER"),
          {"account", "TEXT", false, "", 7}},
         {}},
        {"courses",
         2,
         {required("title", "TEXT"), required("description", "TEXT"), required("summary", "TEXT"), required("level", "INTEGER"),
          required("chapter_count", "INTEGER"), reward("earned_tension_rods"), reward("earned_drum_heads"),
          reward("earned_drum_keys")},
         {}},
        {"chapters",
         2,
         {required("level", "INTEGER"), required("title", "TEXT"), required("description", "TEXT"), required("bpm", "INTEGER"),
          required("time_signatures", "String"), required("song_title", "TEXT"), required("artist", "TEXT"),
          nullable("course_id", "INTEGER"), nullable("has_vocals", "INTEGER"), nullable("has_instrumentals", "INTEGER"),
          nullable("has_album_art", "INTEGER"), reward("earned_basic_tension_rods"), reward("earned_moderate_tension_rods"),
          reward("earned_drum_head"), reward("recently_unlocked_moderate"), reward("recently_unlocked_challenging")},
         {{"course_id", "courses", "NO ACTION"}}},
        {"difficulties",
         4,
         {required("unlocked", "INTEGER"), required("difficulty", "TEXT"), nullable("chapter_id", "INTEGER")},
         {{"chapter_id", "chapters", "NO ACTION"}}},
        {"assignments",
         5,
         {required("device_name", "TEXT"), required("assignment_part_id", "INTEGER"), required("midi_note", "INTEGER")},
         {}},
    };
    return tables;
}

// Builds the schema that an app at `version` left behind: its tables with the columns that
// existed then, later columns added the way that app version added them.
inline void createSchemaOfVersion(SqliteDatabase& database, int version)
{
    // Version 3, for example, gets the tables of versions 1 and 2, but not `difficulties` (4) or
    // `assignments` (5).
    for (const auto& table : expectedSchema()) {
        if (table.createdInVersion > version)
            continue;
        std::string sql = "CREATE TABLE " + table.name + " (id INTEGER PRIMARY KEY";
        // Later columns are skipped here even when `version` already includes them, since the
        // second pass adds them.
        for (const auto& column : table.columns)
            if (column.addedInVersion == 0)
                sql += ", " + column.name + " " + column.type + (column.notNull ? " NOT NULL" : "");
        // Foreign keys follow all columns because SQLite accepts table constraints only after the
        // last column. NO ACTION is its default and needs no clause.
        for (const auto& key : table.foreignKeys)
            sql += ", FOREIGN KEY (" + key.column + ") REFERENCES " + key.table + " (id)" +
                (key.onDelete == "CASCADE" ? " ON DELETE CASCADE" : "");
        database.execute(sql + ")");
    }
    // At version 3 this runs, for instance, ALTER TABLE courses ADD COLUMN earned_tension_rods
    // INTEGER NOT NULL DEFAULT 0. The check on the table's own version keeps it from altering a
    // table that the first pass skipped.
    for (const auto& table : expectedSchema())
        for (const auto& column : table.columns)
            if (column.addedInVersion != 0 && column.addedInVersion <= version && table.createdInVersion <= version)
                database.execute("ALTER TABLE " + table.name + " ADD COLUMN " + column.name + " " + column.type +
                                 (column.notNull ? " NOT NULL DEFAULT " + column.defaultValue : ""));
    // Stamped last, so the number describes tables that already exist.
    database.setUserVersion(version);
}

// Checks every table's columns (name, declared type, NOT NULL, default, primary key) and foreign
// keys against the expected schema, and that the file holds nothing else: no other table, index,
// trigger or view.
inline void expectCurrentSchema(SqliteDatabase& database)
{
    std::vector<std::string> expectedNames;
    for (const auto& table : expectedSchema()) {
        SCOPED_TRACE("table " + table.name);
        expectedNames.push_back(table.name);
        const auto columns = database.query("SELECT * FROM pragma_table_info(?) ORDER BY cid", {table.name});
        // The extra one is `id`. A wrong count has to stop here, since the loop below indexes by
        // position; it leaves only this function, and the calling test goes on.
        ASSERT_EQ(columns.size(), table.columns.size() + 1);
        EXPECT_EQ(columns[0]["name"], "id");
        EXPECT_EQ(columns[0]["type"], "INTEGER");
        EXPECT_EQ(columns[0]["pk"], 1);
        for (std::size_t index = 0; index < table.columns.size(); ++index) {
            const auto& expected = table.columns[index];
            const auto& actual = columns[index + 1];
            SCOPED_TRACE("column " + expected.name);
            EXPECT_EQ(actual["name"], expected.name);
            EXPECT_EQ(actual["type"], expected.type);
            EXPECT_EQ(actual["notnull"], expected.notNull ? 1 : 0);
            // SQLite reports a default as the text of its expression, so a reward column gives the
            // text "0" and not the number. A column without default gives null.
            EXPECT_EQ(actual["dflt_value"], expected.defaultValue.empty() ? ColumnMap() : ColumnMap(expected.defaultValue));
            EXPECT_EQ(actual["pk"], 0);
        }
        const auto keys = database.query("SELECT * FROM pragma_foreign_key_list(?) ORDER BY id DESC", {table.name});
        // Equal counts plus a match for each expected key also rule out an additional key, without
        // relying on the order in which SQLite lists them.
        ASSERT_EQ(keys.size(), table.foreignKeys.size());
        for (const auto& expected : table.foreignKeys) {
            bool found = false;
            for (const auto& key : keys)
                found = found ||
                    (key["from"] == expected.column && key["table"] == expected.table && key["to"] == "id" &&
                     key["on_delete"] == expected.onDelete && key["on_update"] == "NO ACTION");
            EXPECT_TRUE(found) << expected.column << " -> " << expected.table << " " << expected.onDelete;
        }
    }
    std::vector<std::string> actualNames;
    // The kind is put before the name, so an index or view shows up as an unexpected entry. An
    // INTEGER PRIMARY KEY creates no index of its own, so tables are all that should be listed.
    for (const auto& row : database.query("SELECT type, name FROM sqlite_master ORDER BY rowid"))
        actualNames.push_back(row["type"].get<std::string>() + " " + row["name"].get<std::string>());
    std::vector<std::string> expectedObjects;
    for (const auto& name : expectedNames)
        expectedObjects.push_back("table " + name);
    // Both lists are sorted because an upgraded file may have created its tables in another order.
    std::sort(actualNames.begin(), actualNames.end());
    std::sort(expectedObjects.begin(), expectedObjects.end());
    EXPECT_EQ(actualNames, expectedObjects);
}

}  // namespace kelvanto::testing
