#include "services/database/database_handler.h"

#include "runtime/Error.h"
#include "services/database/database_schema.h"
#include "services/database/database_seed.h"
#include "services/platform/app_directories.h"

#include <sqlite3.h>

#include <array>
#include <optional>

namespace kelvanto {

namespace {

struct HandlerState {
    std::optional<DatabaseHandler::Environment> environment;
    std::shared_ptr<SqliteDatabase> database;
};

HandlerState& state()
{
    static HandlerState instance;
    return instance;
}

// SQLite keeps these beside the file while it is open or after a crash.
constexpr std::array<const char*, 3> sideFileSuffixes = {"-wal", "-shm", "-journal"};

// Opens the file with the settings every opening needs. Foreign keys are switched on before the
// stored version is looked at. The journal is WAL with synchronous NORMAL: a crash of the app
// loses nothing, a crash of the system or a power cut may lose the last commits but never
// corrupts the file, and a commit does not wait for the disk, which keeps the message thread
// free while the stores write many small rows.
std::shared_ptr<SqliteDatabase> openWithSettings(const juce::File& file)
{
    // Private like the app's other folders: created 0700, owned by this user, not a link.
    const auto folder = file.getParentDirectory().getFullPathName().toStdString();
    try {
        platform::AppDirectories::ensurePrivateDirectory(folder);
    } catch (const runtime::Error& error) {
        throw DatabaseError(SQLITE_CANTOPEN, "Could not create the folder " + folder + ": " + error.what());
    }
    auto database = SqliteDatabase::open(file.getFullPathName().toStdString());
    database->execute("PRAGMA foreign_keys = ON");
    database->query("PRAGMA journal_mode = WAL");
    database->execute("PRAGMA synchronous = NORMAL");
    // Deleted rows are overwritten with zeros, so that a signed-out or deleted account's data
    // does not stay readable in the file's free space.
    database->execute("PRAGMA secure_delete = ON");
    return database;
}

void moveAside(const juce::File& file, const juce::File& backup)
{
    if (!file.moveFileTo(backup))
        throw DatabaseError(SQLITE_IOERR,
                            "Could not move the database of a newer app version from " + file.getFullPathName().toStdString() +
                                " to " + backup.getFullPathName().toStdString());
    for (const auto* suffix : sideFileSuffixes) {
        const juce::File side(file.getFullPathName() + suffix);
        if (side.exists())
            side.moveFileTo(juce::File(backup.getFullPathName() + suffix));
    }
}

bool hasDrumKit(SqliteDatabase& database)
{
    return !database.query("SELECT id FROM drum_kits LIMIT 1").empty();
}

}  // namespace

juce::File DatabaseHandler::defaultDirectory()
{
    return juce::File(platform::AppDirectories::fromEnvironment().databaseDirectory().string());
}

DatabaseHandler::Environment DatabaseHandler::Environment::forPlatform(platform::PlatformServices& services)
{
    Environment environment;
    environment.directory = juce::File(services.directories.databaseDirectory().string());
    environment.clearPreferences = [&services] { return services.preferences.clear(); };
    environment.removeTokenSet = [&services] { return services.secureStore.remove(platform::tokenStringKey); };
    return environment;
}

void DatabaseHandler::configure(Environment environment)
{
    state().environment = std::move(environment);
}

std::shared_ptr<SqliteDatabase> DatabaseHandler::database()
{
    return state().database;
}

void DatabaseHandler::closeForTesting()
{
    state().database.reset();
}

juce::File DatabaseHandler::backupFileFor(const juce::File& file, std::int64_t version)
{
    return juce::File(file.getFullPathName() + ".version-" + juce::String(version) + ".bak");
}

std::shared_ptr<SqliteDatabase> DatabaseHandler::openAtCurrentVersion(const juce::File& file)
{
    auto database = openWithSettings(file);
    auto version = database->userVersion();
    if (version > database_schema::currentVersion) {
        // A newer app wrote this file and its schema is unknown here: start from a new file, but
        // keep the old one beside it so that a return to the newer app can still find it.
        database.reset();
        moveAside(file, backupFileFor(file, version));
        database = openWithSettings(file);
        version = database->userVersion();
    }
    if (version < database_schema::currentVersion) {
        runInTransaction(*database, TransactionKind::exclusive, [&] {
            database_schema::upgrade(*database, version);
            database->setUserVersion(database_schema::currentVersion);
        });
    }
    return database;
}

void DatabaseHandler::seedDatabaseNow(SqliteDatabase& connection)
{
    database_seed::write(connection);
}

void DatabaseHandler::deleteTablesNow(SqliteDatabase& connection)
{
    // Users go before drum_kits, difficulties before chapters and chapters before courses, so
    // that no reference without a delete action is left dangling.
    static constexpr std::array<const char*, 9> tables = {"users",     "drum_kits",    "samples",  "parts",  "sounds",
                                                          "libraries", "difficulties", "chapters", "courses"};
    for (const auto* table : tables)
        connection.deleteRows(table);
}

runtime::Task<void> DatabaseHandler::setupDatabase()
{
    const auto environment = currentEnvironment();
    if (openDatabase(environment)) {
        if (environment.clearPreferences)
            co_await environment.clearPreferences();
        if (environment.removeTokenSet)
            co_await environment.removeTokenSet();
    }
}

runtime::Task<void> DatabaseHandler::seedDatabase(SqliteDatabase& connection)
{
    seedDatabaseNow(connection);
    co_return;
}

runtime::Task<void> DatabaseHandler::deleteTables(SqliteDatabase& connection)
{
    deleteTablesNow(connection);
    co_return;
}

void DatabaseHandler::setupDatabaseNow()
{
    const auto environment = currentEnvironment();
    if (!openDatabase(environment))
        return;
    for (const auto& action : {environment.clearPreferences, environment.removeTokenSet}) {
        if (!action)
            continue;
        const auto started = action();
        if (started.hasFailed())
            std::rethrow_exception(started.failure());
    }
}

DatabaseHandler::Environment DatabaseHandler::currentEnvironment()
{
    auto& current = state();
    if (current.environment)
        return *current.environment;
    return Environment::forPlatform(platform::platformServices());
}

bool DatabaseHandler::openDatabase(const Environment& environment)
{
    auto& current = state();
    const auto file = environment.directory.getChildFile(juce::String(fileName.data(), fileName.size()));
    try {
        auto database = openAtCurrentVersion(file);
        current.database = database;
        if (hasDrumKit(*database))
            return false;
        // The app stopped between emptying the tables and storing an account's kits, or
        // the kits were lost: start signed out on the built-in kit.
        // All or nothing: a reset that stopped part way (a crash, a failing insert) would
        // leave the kit row without its pads or samples, and the next start, finding a
        // kit, would keep that broken kit for good.
        runInTransaction(*database, TransactionKind::immediate, [&] {
            deleteTablesNow(*database);
            seedDatabaseNow(*database);
        });
        return true;
    } catch (const DatabaseError& error) {
        throw DatabaseError(error.code(),
                            "Could not set up the local database " + file.getFullPathName().toStdString() + ": " + error.what());
    }
}

}  // namespace kelvanto
