#pragma once
// Opens the app's local database once at start-up, builds or upgrades its schema, writes the
// built-in "Standard" kit, and empties the account-bound tables on sign-in and sign-out. Every
// store works on the one connection kept here.

#include "runtime/Task.h"
#include "services/database/sqlite_database.h"
#include "services/platform/platform_services.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string_view>

namespace kelvanto {

class DatabaseHandler {
public:
    static constexpr std::string_view fileName = "kelvanto_database.db";

    // What the database set-up needs from the rest of the app. The two actions empty the
    // preference store and remove the token set ("tokenString") from the credential store; they
    // run when a start finds no drum kit, so that the app starts signed out on the built-in kit.
    // An action that fails fails the set-up.
    struct Environment {
        juce::File directory = defaultDirectory();
        std::function<runtime::Task<void>()> clearPreferences;
        std::function<runtime::Task<void>()> removeTokenSet;

        // The running app's folder and its real preference and credential stores.
        static Environment forPlatform(platform::PlatformServices& services);
    };

    // $XDG_DATA_HOME/Kelvanto, or ~/.local/share/Kelvanto when the variable is unset.
    static juce::File defaultDirectory();

    // Sets where the file lives and how the signed-out reset reaches the other stores. Call it
    // before setupDatabase; without it, set-up uses Environment::forPlatform of the installed
    // platform services (and fails when none are installed).
    static void configure(Environment environment);

    // The shared connection; empty until setupDatabase has opened the file.
    static std::shared_ptr<SqliteDatabase> database();

    // The operations below run their statements at once, one after another on the calling (the
    // message) thread, so a statement issued later always sees the ones issued before it, whether
    // or not anyone waited for them. Each completes with the first failure, a DatabaseError.

    // Opens the file, brings it to the current schema version, keeps the connection, and writes
    // the seed when no drum kit is stored, then awaits the environment's two clearing actions; a
    // failed version change leaves the file as it was. Start-up awaits it once before any store
    // runs.
    static runtime::Task<void> setupDatabase();
    // Writes the built-in "Standard" kit and its library through `connection` (the version
    // change's connection during an upgrade, otherwise the shared one); stops at the first
    // failing insert.
    static runtime::Task<void> seedDatabase(SqliteDatabase& connection);
    // Empties users, drum_kits, samples, parts, sounds, libraries, difficulties, chapters and
    // courses, in this order; the cascades empty pads and pad_sounds. assignments and
    // failed_requests keep their rows. Stops at the first failing delete.
    static runtime::Task<void> deleteTables(SqliteDatabase& connection);

    // The same three steps for code that is already inside an operation or a transaction; they
    // throw instead of failing a Task. setupDatabaseNow starts the clearing actions without
    // waiting for them; an action that has failed by the time it returns fails the set-up.
    static void setupDatabaseNow();
    static void seedDatabaseNow(SqliteDatabase& connection);
    static void deleteTablesNow(SqliteDatabase& connection);

    // Opens `file` and brings it to the current schema version: a missing file is created, an
    // older one upgraded in one exclusive transaction, and one from a newer version of the app
    // moved aside to a backup and built anew. Foreign keys are on and the journal is WAL.
    static std::shared_ptr<SqliteDatabase> openAtCurrentVersion(const juce::File& file);

    // Where a file from a newer app version is kept when it is replaced.
    static juce::File backupFileFor(const juce::File& file, std::int64_t version);

    // Lets go of the shared connection. Only tests call this, to start the next case afresh.
    static void closeForTesting();

private:
    static Environment currentEnvironment();
    // Opens the file and keeps the connection; true when it had no drum kit and was reset to the
    // built-in one, so that the preferences and the token set must go too.
    static bool openDatabase(const Environment& environment);
};

}  // namespace kelvanto
