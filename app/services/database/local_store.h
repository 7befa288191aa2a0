#pragma once
// What the local stores share: the open connection and the rule that names the selected kit.

#include "services/database/sqlite_database.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvanto::local_store {

// The shared connection; fails with a database error when the database has not been set up.
SqliteDatabase& database();

// SQL for the local id of the selected drum kit: the first users row's selected_drum_kit_id, or
// 1 when there is no users row or it names no kit.
inline constexpr std::string_view selectedDrumKitIdSql =
    "COALESCE((SELECT selected_drum_kit_id FROM users ORDER BY id LIMIT 1), 1)";

// Songs of some courses play the Jazz kit adjusted: its high floor tom sounds as the low floor tom.
inline constexpr std::int64_t jazzHighFloorTomNote = 43;
inline constexpr std::int64_t jazzLowFloorTomNote = 41;

// "?, ?, ?" for a list of `count` bound values.
std::string placeholders(std::size_t count);

}  // namespace kelvanto::local_store
