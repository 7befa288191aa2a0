#pragma once
// Shared pieces of the database tests: a fresh folder per test, the handler pointed at it, and
// small readers of a file's schema and contents.

#include "services/database/database_handler.h"
#include "services/database/sqlite_database.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelvanto::testing {

// The thirteen tables of the current schema, in creation order.
inline const std::vector<std::string> allTables = {"libraries",  "sounds",       "parts",      "samples",         "pads",
                                                   "pad_sounds", "drum_kits",    "users",      "failed_requests", "courses",
                                                   "chapters",   "difficulties", "assignments"};

// A test with its own empty folder, which the handler uses as the database folder. The shared
// connection is dropped after each test so that the next one opens its file afresh.
class DatabaseFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Unique per test, also across the test programs that run at the same time.
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("kelvanto-database-test-" + juce::Uuid().toString());
        ASSERT_TRUE(folder.createDirectory().wasOk());
        DatabaseHandler::closeForTesting();
        configureHandler();
    }

    void TearDown() override
    {
        DatabaseHandler::closeForTesting();
        folder.deleteRecursively();
    }

    // Points the handler at the test folder and counts the signed-out reset's two calls.
    void configureHandler()
    {
        DatabaseHandler::Environment environment;
        environment.directory = folder;
        environment.clearPreferences = [this] {
            ++preferencesCleared;
            return runtime::completedTask();
        };
        environment.removeTokenSet = [this] {
            ++tokenSetsRemoved;
            return runtime::completedTask();
        };
        DatabaseHandler::configure(environment);
    }

    juce::File databaseFile() const { return folder.getChildFile("kelvanto_database.db"); }

    // A connection of the test's own, without the handler's settings.
    std::shared_ptr<SqliteDatabase> openPlain() const
    {
        return SqliteDatabase::open(databaseFile().getFullPathName().toStdString());
    }

    juce::File folder;
    int preferencesCleared = 0;
    int tokenSetsRemoved = 0;
};

inline std::int64_t rowCount(SqliteDatabase& database, const std::string& table)
{
    return database.query("SELECT COUNT(*) AS count FROM " + quotedIdentifier(table)).front()["count"].get<std::int64_t>();
}

inline std::map<std::string, std::int64_t> rowCounts(SqliteDatabase& database)
{
    std::map<std::string, std::int64_t> counts;
    for (const auto& table : allTables)
        counts[table] = rowCount(database, table);
    return counts;
}

inline std::vector<std::string> columnNames(SqliteDatabase& database, const std::string& table)
{
    std::vector<std::string> names;
    for (const auto& column : database.query("SELECT name FROM pragma_table_info(?)", {table}))
        names.push_back(column["name"].get<std::string>());
    return names;
}

}  // namespace kelvanto::testing
