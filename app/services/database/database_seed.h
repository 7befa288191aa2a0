#pragma once
// The built-in "Standard" kit and its sound library, written into a new database, at a start
// that finds no drum kit, and at every sign-out reset.

#include "services/database/sqlite_database.h"

namespace kelvanto::database_seed {

// Inserts the seed through `database`, one statement per table in the order libraries,
// drum_kits, pads, sounds, parts, pad_sounds, samples. Throws DatabaseError at the first failing
// insert (for one, when a library with id 1 is already stored); the inserts before it stay
// unless the caller's transaction rolls them back.
void write(SqliteDatabase& database);

}  // namespace kelvanto::database_seed
