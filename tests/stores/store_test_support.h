#pragma once
// Shared pieces of the store tests: a real database file, set up and seeded in a fresh folder
// per test, and a way to wait for a store operation on the message thread.

#include "database/database_test_support.h"
#include "runtime/Task.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace kelvanto::testing {

// Waits for the operation and gives its value; rethrows its failure.
template <typename T> decltype(auto) awaitResult(const runtime::Task<T>& task)
{
    if (!pumpMessagesUntil([&] { return task.isDone(); }))
        throw std::runtime_error("the store operation did not complete");
    return task.result();
}

// Waits for the operation and gives its failure's text; fails the test when it succeeded.
template <typename T> std::string awaitFailure(const runtime::Task<T>& task)
{
    if (!pumpMessagesUntil([&] { return task.isDone(); }))
        return "the store operation did not complete";
    const auto failure = task.failure();
    EXPECT_TRUE(failure != nullptr) << "the operation succeeded";
    return runtime::describeFailure(failure);
}

// A test on a newly set-up database that holds the seed.
class SeededStoreTest : public DatabaseFolderTest {
protected:
    void SetUp() override
    {
        DatabaseFolderTest::SetUp();
        DatabaseHandler::setupDatabaseNow();
        database = DatabaseHandler::database();
    }

    // Makes `drumKitId` the signed-in user's selected kit (a users row is added when missing).
    void selectDrumKit(std::int64_t drumKitId)
    {
        if (database->query("SELECT id FROM users").empty())
            database->execute("INSERT INTO users (name) VALUES ('Player')");
        database->execute("UPDATE users SET selected_drum_kit_id = ?", {drumKitId});
    }

    std::int64_t count(const std::string& sql, const SqlArguments& arguments = {})
    {
        return database->query("SELECT COUNT(*) AS n FROM " + sql, arguments).front()["n"].get<std::int64_t>();
    }

    std::shared_ptr<SqliteDatabase> database;
};

}  // namespace kelvanto::testing
