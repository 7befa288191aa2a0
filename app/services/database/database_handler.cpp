#include "services/database/database_handler.h"

#include "runtime/Error.h"
#include "services/database/database_schema.h"
#include "services/database/database_seed.h"
#include "services/platform/app_directories.h"

#include "runtime/Log.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace kelvanto {

namespace {

struct HandlerState {
    std::optional<DatabaseHandler::Environment> environment;
    std::shared_ptr<SqliteDatabase> database;
    std::optional<SetAsideDatabase> setAside;
};

HandlerState& state()
{
    static HandlerState instance;
    return instance;
}

// SQLite keeps these beside the file while it is open or after a crash.
constexpr std::array<const char*, 3> sideFileSuffixes = {"-wal", "-shm", "-journal"};

std::string pathOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// Private like the app's other folders: created 0700, owned by this user, not a link.
void ensureFolder(const juce::File& folder)
{
    try {
        platform::AppDirectories::ensurePrivateDirectory(pathOf(folder));
    } catch (const runtime::Error& error) {
        log::error(juce::String("the local database's folder cannot be used: ") + error.what());
        throw LocalDataUnavailable(std::string("Kelvanto cannot keep its local data: ") + error.what() +
                                   ". Once a folder of your own can be made there, start Kelvanto again.");
    }
}

void requireWritableFolder(const juce::File& folder)
{
    if (::access(pathOf(folder).c_str(), W_OK | X_OK) == 0)
        return;
    const juce::String reason(std::strerror(errno));
    log::error("the local database's folder " + folder.getFullPathName() + " cannot be written: " + reason);
    throw LocalDataUnavailable(
        "Kelvanto cannot keep its local data: the folder " + pathOf(folder) +
        " cannot be written (it is read-only, or it belongs to someone else). Make it writable for you, then start "
        "Kelvanto again.");
}

// Whether SQLite's code says that the file itself is unusable (no database, damaged, lacking its
// tables, impossible to upgrade), rather than that something around it failed for now (another
// program holds it, the disk is full or failing, memory ran out). Only an unusable file is set
// aside: a new file would not mend the others.
bool meansUnusableFile(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
        return false;
    default:
        return true;
    }
}

std::string plainOpenFailure(const juce::File& file, int code)
{
    std::string reason;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        reason = "another program is using it. Close that program";
        break;
    case SQLITE_FULL:
        reason = "the disk is full. Make room on it";
        break;
    case SQLITE_NOMEM:
        reason = "the computer ran out of memory. Close other programs";
        break;
    default:
        reason = "the disk could not read or write it. Check the disk";
        break;
    }
    return "Kelvanto could not open its local data file " + pathOf(file) + ": " + reason + ", then start Kelvanto again.";
}

// Lets go of a connection without writing to its file: SQLite would otherwise copy the write-ahead
// log into a file that is about to be kept as it was.
void closeWithoutWriting(std::shared_ptr<SqliteDatabase>& database)
{
    if (database == nullptr)
        return;
    sqlite3_db_config(database->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    database.reset();
}

// The integrity check reads every page: a cut-short or overwritten file fails here, before
// anything is written to it.
void checkWhole(SqliteDatabase& database)
{
    const auto rows = database.query("PRAGMA quick_check");
    if (rows.empty() || rows.front().front() != "ok") {
        const auto finding = rows.empty() ? std::string("nothing") : rows.front().front().dump();
        throw DatabaseError(SQLITE_CORRUPT, "the integrity check found " + finding);
    }
}

void checkTables(SqliteDatabase& database)
{
    const auto missing = database_schema::missingTables(database);
    if (missing.empty())
        return;
    std::string names;
    for (const auto& table : missing)
        names += (names.empty() ? "" : ", ") + table;
    throw DatabaseError(SQLITE_CORRUPT, "the file lacks the table(s) " + names);
}

bool renameWithoutReplacing(const juce::File& from, const juce::File& to)
{
    if (::renameat2(AT_FDCWD, pathOf(from).c_str(), AT_FDCWD, pathOf(to).c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot refuse to replace: the name was checked free just before.
    if ((errno == EINVAL || errno == ENOSYS) && !to.exists())
        return std::rename(pathOf(from).c_str(), pathOf(to).c_str()) == 0;
    return false;
}

bool anyTaken(const juce::File& backup)
{
    if (backup.exists())
        return true;
    for (const auto* suffix : sideFileSuffixes)
        if (juce::File(backup.getFullPathName() + suffix).exists())
            return true;
    return false;
}

// The first of `stem`.bak, `stem`-2.bak, ... that no file (nor side file) has.
juce::File freeBackupName(const juce::String& stem)
{
    for (int number = 1;; ++number) {
        const juce::File backup(stem + (number == 1 ? juce::String() : "-" + juce::String(number)) + ".bak");
        if (!anyTaken(backup))
            return backup;
    }
}

// Moves the file and its side files to a free name made from `stem`, never over another file.
juce::File moveAside(const juce::File& file, const juce::String& stem)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto backup = freeBackupName(stem);
        if (!renameWithoutReplacing(file, backup)) {
            if (errno == EEXIST)
                continue;  // taken since it was checked
            const juce::String reason = std::strerror(errno);
            log::error("the local database " + file.getFullPathName() + " could not be moved to " + backup.getFullPathName() +
                       ": " + reason);
            throw LocalDataUnavailable("Kelvanto could not set its unusable local data file " + pathOf(file) +
                                       " aside: " + reason.toStdString() + ".");
        }
        for (const auto* suffix : sideFileSuffixes) {
            const juce::File side(file.getFullPathName() + suffix);
            if (side.exists() && !renameWithoutReplacing(side, juce::File(backup.getFullPathName() + suffix)))
                log::warning("the side file " + side.getFullPathName() + " could not be moved beside " +
                             backup.getFullPathName());
        }
        return backup;
    }
    throw LocalDataUnavailable("Kelvanto could not find a free name to set its local data file " + pathOf(file) + " aside.");
}

SetAsideDatabase setAside(const juce::File& file, SetAsideDatabase::Reason reason, std::int64_t version, const juce::String& why)
{
    requireWritableFolder(file.getParentDirectory());
    const auto stem = reason == SetAsideDatabase::Reason::newerVersion
        ? file.getFullPathName() + ".version-" + juce::String(version)
        : file.getFullPathName() + ".damaged-" + juce::Time::getCurrentTime().formatted("%Y-%m-%d-%H%M%S");
    SetAsideDatabase setAside{reason, moveAside(file, stem), version};
    log::warning("the local database " + file.getFullPathName() + " " + why + "; it was moved to " +
                 setAside.file.getFullPathName() + " and a new one made, so the app starts signed out");
    return setAside;
}

bool hasDrumKit(SqliteDatabase& database)
{
    return !database.query("SELECT id FROM drum_kits LIMIT 1").empty();
}

}  // namespace

LocalDataUnavailable::LocalDataUnavailable(const std::string& message)
    : DatabaseError(SQLITE_CANTOPEN, message)
{
}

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

std::optional<SetAsideDatabase> DatabaseHandler::setAsideAtStart()
{
    return state().setAside;
}

DatabaseHandler::NewerVersionFile::NewerVersionFile(std::int64_t fileVersion)
    : runtime::Error(runtime::ErrorKind::database,
                     "was written by a newer Kelvanto (schema version " + std::to_string(fileVersion) +
                         "; this version reads up to " + std::to_string(database_schema::currentVersion) + ")"),
      version(fileVersion)
{
}

std::shared_ptr<SqliteDatabase> DatabaseHandler::openAtCurrentVersion(const juce::File& file)
{
    auto database = SqliteDatabase::open(pathOf(file));
    try {
        // Foreign keys are switched on before the stored version is looked at; nothing is
        // written before the file has been found whole.
        database->execute("PRAGMA foreign_keys = ON");
        const auto version = database->userVersion();
        // A newer app wrote this file and its schema is unknown here.
        if (version > database_schema::currentVersion)
            throw NewerVersionFile(version);
        checkWhole(*database);
        // WAL with synchronous NORMAL: a crash of the app loses nothing, a crash of the system or
        // a power cut may lose the last commits but never corrupts the file, and a commit does
        // not wait for the disk, which keeps the message thread free while the stores write many
        // small rows.
        database->query("PRAGMA journal_mode = WAL");
        database->execute("PRAGMA synchronous = NORMAL");
        // Deleted rows are overwritten with zeros, so that a signed-out or deleted account's data
        // does not stay readable in the file's free space.
        database->execute("PRAGMA secure_delete = ON");
        if (version < database_schema::currentVersion) {
            runInTransaction(*database, TransactionKind::exclusive, [&] {
                database_schema::upgrade(*database, version);
                database->setUserVersion(database_schema::currentVersion);
            });
        }
        checkTables(*database);
        return database;
    } catch (...) {
        closeWithoutWriting(database);
        throw;
    }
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
    current.setAside.reset();
    const auto file = environment.directory.getChildFile(juce::String(fileName.data(), fileName.size()));
    ensureFolder(environment.directory);

    std::shared_ptr<SqliteDatabase> database;
    try {
        database = openAtCurrentVersion(file);
        if (hasDrumKit(*database)) {
            current.database = database;
            return false;
        }
    } catch (const NewerVersionFile& newer) {
        // Kept beside the new file so that a return to the newer app can still find it.
        current.setAside = setAside(file, SetAsideDatabase::Reason::newerVersion, newer.version, newer.what());
    } catch (const DatabaseError& error) {
        closeWithoutWriting(database);
        if (!meansUnusableFile(error.code())) {
            log::error("the local database " + file.getFullPathName() + " cannot be opened: " + error.what());
            throw LocalDataUnavailable(plainOpenFailure(file, error.code()));
        }
        current.setAside = setAside(file, SetAsideDatabase::Reason::damaged, 0,
                                    juce::String("could not be opened, read or upgraded (") + error.what() + ")");
    }

    if (current.setAside) {
        try {
            current.database = openAtCurrentVersion(file);
        } catch (const std::exception& error) {
            log::error("a new local database " + file.getFullPathName() + " could not be made: " + error.what());
            throw LocalDataUnavailable("Kelvanto cannot keep its local data: no new data file could be made in the folder " +
                                       pathOf(environment.directory) + ".");
        }
        return true;
    }

    // The app stopped between emptying the tables and storing an account's kits, or the kits were
    // lost: start signed out on the built-in kit. All or nothing: a reset that stopped part way (a
    // crash, a failing insert) would leave the kit row without its pads or samples, and the next
    // start, finding a kit, would keep that broken kit for good.
    current.database = database;
    try {
        runInTransaction(*database, TransactionKind::immediate, [&] {
            deleteTablesNow(*database);
            seedDatabaseNow(*database);
        });
    } catch (const DatabaseError& error) {
        throw DatabaseError(error.code(), "Could not set up the local database " + pathOf(file) + ": " + error.what());
    }
    return true;
}

}  // namespace kelvanto
