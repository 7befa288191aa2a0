#pragma once
// The local database's schema: the upgrade steps that take a file from any older version to the
// current one. A new file is built by running every step from version 0.

#include "services/database/sqlite_database.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvanto::database_schema {

// The version stored in the file's user version once every step has run.
inline constexpr std::int64_t currentVersion = 7;

// Runs, in order, every step whose bound lies above `oldVersion`, on a connection whose
// version-change transaction is already open. Step 1 also writes the seed. Throws DatabaseError
// at the first failing statement.
void upgrade(SqliteDatabase& database, std::int64_t oldVersion);

// The tables of the current version.
inline constexpr std::array<const char*, 13> currentTables = {
    "libraries", "sounds",          "parts",   "samples",  "pads",         "pad_sounds", "drum_kits",
    "users",     "failed_requests", "courses", "chapters", "difficulties", "assignments"};

// The tables of the current version that the file lacks (none once a file is whole).
std::vector<std::string> missingTables(SqliteDatabase& database);

}  // namespace kelvanto::database_schema
