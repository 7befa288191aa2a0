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
#include <optional>
#include <string_view>

namespace kelvanto {

// A local database file that start-up could not use and moved aside, keeping it whole, before it
// made a new one.
struct SetAsideDatabase {
    enum class Reason {
        damaged,  // it could not be opened, read or brought to the current version
        newerVersion,  // a newer version of the app wrote it
    };
    Reason reason = Reason::damaged;
    // Where the file is now.
    juce::File file;
    // The schema version a newer app wrote (newerVersion only).
    std::int64_t version = 0;
};

// The local data cannot be used at all: its folder cannot be created or written, or the file
// cannot be opened for a reason a new file would not mend (another program holds it, the disk is
// full). what() is a plain sentence for the player that names the folder or file and what to do;
// SQLite's detail went to the log.
class LocalDataUnavailable : public DatabaseError {
public:
    explicit LocalDataUnavailable(const std::string& message);
};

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
    // failed version change leaves the file as it was. A file that cannot be opened, read or
    // upgraded, or that a newer app wrote, is moved aside whole (setAsideAtStart says where) and a
    // new one made, after which the app starts signed out as well. Fails with a
    // LocalDataUnavailable when the folder cannot hold a database at all. Start-up awaits it once
    // before any store runs.
    static runtime::Task<void> setupDatabase();
    // The file that the last set-up moved aside, if it moved one.
    static std::optional<SetAsideDatabase> setAsideAtStart();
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

    // Opens `file`, checks that it is whole and brings it to the current schema version: a
    // missing file is created, an older one upgraded in one exclusive transaction. Foreign keys
    // are on and the journal is WAL. Throws DatabaseError for a file that cannot be opened, read
    // or upgraded, and NewerVersionFile for one a newer app wrote; a file that failed is left
    // as it was.
    static std::shared_ptr<SqliteDatabase> openAtCurrentVersion(const juce::File& file);
    struct NewerVersionFile : runtime::Error {
        explicit NewerVersionFile(std::int64_t fileVersion);
        std::int64_t version;
    };

    // Lets go of the shared connection. Only tests call this, to start the next case afresh.
    static void closeForTesting();

private:
    static Environment currentEnvironment();
    // Opens the file and keeps the connection; true when it had no drum kit and was reset to the
    // built-in one, or was set aside for a new one, so that the preferences and the token set
    // must go too.
    static bool openDatabase(const Environment& environment);
};

}  // namespace kelvanto
