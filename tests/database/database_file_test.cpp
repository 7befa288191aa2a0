// Opening the database file: a new file, a file of the current version, one from a newer app,
// folders that cannot be used, a failing version change and a start that finds no drum kit. The
// damaged files are in the start-up tests (app_shell_damaged_database_test).
#include "database_test_support.h"
#include "expected_schema.h"

#include "support/message_pump.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvanto::testing {
namespace {

using ::testing::HasSubstr;

const std::map<std::string, std::int64_t> seedCounts = {
    {"libraries", 1},   {"sounds", 25},      {"parts", 20},     {"samples", 209},       {"pads", 13},
    {"pad_sounds", 15}, {"drum_kits", 1},    {"users", 0},      {"failed_requests", 0}, {"courses", 0},
    {"chapters", 0},    {"difficulties", 0}, {"assignments", 0}};

std::map<std::string, std::int64_t> withCounts(std::map<std::string, std::int64_t> counts,
                                               const std::map<std::string, std::int64_t>& changes)
{
    for (const auto& [table, count] : changes)
        counts[table] = count;
    return counts;
}

void addAccountIndependentRows(SqliteDatabase& database)
{
    database.execute("INSERT INTO assignments (device_name, assignment_part_id, midi_note) VALUES (?, ?, ?)", {"TD-17", 3, 38});
    database.execute("INSERT INTO failed_requests (url, method, body, type) VALUES (?, ?, ?, ?)",
                     {"/users/self/drumkit", "PUT", R"({"id":4})", 1});
}

class DatabaseFileTest : public DatabaseFolderTest {};

TEST_F(DatabaseFileTest, NewFileGetsCurrentSchemaSeedAndConnectionSettings)
{
    DatabaseHandler::setupDatabaseNow();

    auto database = DatabaseHandler::database();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->path(), databaseFile().getFullPathName().toStdString());
    EXPECT_EQ(database->userVersion(), 7);
    expectCurrentSchema(*database);
    EXPECT_EQ(rowCounts(*database), seedCounts);
    EXPECT_EQ(database->query("PRAGMA foreign_keys").front().front(), 1);
    EXPECT_EQ(database->query("PRAGMA journal_mode").front().front(), "wal");
    EXPECT_EQ(database->query("PRAGMA synchronous").front().front(), 1);  // NORMAL
    EXPECT_EQ(database->query("PRAGMA foreign_key_check").size(), 0u);
    // The seed holds a kit, so the start does not reset the account.
    EXPECT_EQ(preferencesCleared, 0);
    EXPECT_EQ(tokenSetsRemoved, 0);
}

TEST_F(DatabaseFileTest, CurrentVersionFileIsOpenedAsItIs)
{
    DatabaseHandler::setupDatabaseNow();
    addAccountIndependentRows(*DatabaseHandler::database());
    DatabaseHandler::database()->execute("UPDATE drum_kits SET name = ? WHERE id = 1", {"Renamed"});
    DatabaseHandler::closeForTesting();

    DatabaseHandler::setupDatabaseNow();

    auto database = DatabaseHandler::database();
    EXPECT_EQ(rowCounts(*database), withCounts(seedCounts, {{"assignments", 1}, {"failed_requests", 1}}));
    EXPECT_EQ(database->query("SELECT name FROM drum_kits").front()["name"], "Renamed");
    // Foreign keys are switched on at every opening, not only when the schema is built.
    EXPECT_EQ(database->query("PRAGMA foreign_keys").front().front(), 1);
    EXPECT_THROW(database->execute("INSERT INTO pads (type, pitch, cc_pitch, yaw, screen_x, screen_y, z_index, "
                                   "drum_kit_id) VALUES ('Foot', 0, 0, 0, 0, 0, 0, 99)"),
                 DatabaseError);
}

TEST_F(DatabaseFileTest, FileFromNewerVersionIsSetAsideAndBuiltAnew)
{
    {
        auto newer = openPlain();
        createSchemaOfVersion(*newer, 5);
        addAccountIndependentRows(*newer);
        newer->setUserVersion(8);
    }
    // A file set aside by an earlier start keeps its name: the new one goes beside it.
    const auto earlier = folder.getChildFile("kelvanto_database.db.version-8.bak");
    ASSERT_TRUE(earlier.replaceWithText("set aside before"));

    DatabaseHandler::setupDatabaseNow();

    auto database = DatabaseHandler::database();
    EXPECT_EQ(database->userVersion(), 7);
    EXPECT_EQ(rowCounts(*database), seedCounts);
    expectCurrentSchema(*database);
    EXPECT_EQ(preferencesCleared, 1) << "the new file starts signed out";
    EXPECT_EQ(tokenSetsRemoved, 1);

    const auto setAside = DatabaseHandler::setAsideAtStart();
    ASSERT_TRUE(setAside.has_value());
    EXPECT_EQ(setAside->reason, SetAsideDatabase::Reason::newerVersion);
    EXPECT_EQ(setAside->version, 8);
    EXPECT_EQ(setAside->file, folder.getChildFile("kelvanto_database.db.version-8-2.bak"));
    EXPECT_EQ(earlier.loadFileAsString(), "set aside before");
    auto kept = SqliteDatabase::open(setAside->file.getFullPathName().toStdString());
    EXPECT_EQ(kept->userVersion(), 8);
    EXPECT_EQ(rowCount(*kept, "assignments"), 1);
    EXPECT_EQ(rowCount(*kept, "failed_requests"), 1);

    DatabaseHandler::closeForTesting();
    DatabaseHandler::setupDatabaseNow();
    EXPECT_FALSE(DatabaseHandler::setAsideAtStart().has_value()) << "the next start finds the new file whole";
}

// Each case spoils the test folder and returns the database folder to use.
struct UnusableFolderCase {
    const char* name;
    std::function<juce::File(const juce::File& folder)> spoil;
    const char* reason;
};

class UnusableFolderTest : public DatabaseFolderTest, public ::testing::WithParamInterface<UnusableFolderCase> {};

// A folder that cannot hold a database ends the set-up with a plain sentence that names it.
TEST_P(UnusableFolderTest, EndsSetupWithAPlainErrorAndNoConnection)
{
    DatabaseHandler::Environment environment;
    environment.directory = GetParam().spoil(folder);
    DatabaseHandler::configure(environment);

    try {
        DatabaseHandler::setupDatabaseNow();
        FAIL() << "set-up should have failed";
    } catch (const LocalDataUnavailable& error) {
        EXPECT_THAT(error.what(), HasSubstr("Kelvanto cannot keep its local data"));
        EXPECT_THAT(error.what(), HasSubstr(environment.directory.getFullPathName().toStdString()));
        EXPECT_THAT(error.what(), HasSubstr(GetParam().reason));
    }
    EXPECT_EQ(DatabaseHandler::database(), nullptr);
    EXPECT_FALSE(DatabaseHandler::setAsideAtStart().has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableFolderTest,
                         ::testing::Values(UnusableFolderCase{"FolderBelowAPlainFile",
                                                              [](const juce::File& folder) {
                                                                  folder.getChildFile("plain").replaceWithText(
                                                                      "a file, not a folder");
                                                                  return folder.getChildFile("plain/data");
                                                              },
                                                              "cannot be created"},
                                           UnusableFolderCase{"LinkInPlaceOfTheFolder",
                                                              [](const juce::File& folder) {
                                                                  const auto elsewhere = folder.getChildFile("elsewhere");
                                                                  elsewhere.createDirectory();
                                                                  elsewhere.createSymbolicLink(folder.getChildFile("data"),
                                                                                               false);
                                                                  return folder.getChildFile("data");
                                                              },
                                                              "is a symbolic link"}),
                         [](const auto& generated) { return std::string(generated.param.name); });

// A folder in the file's place cannot be opened as a database: it is set aside like a damaged
// file, whole, with whatever it holds.
TEST_F(DatabaseFileTest, AFolderInTheFilesPlaceIsSetAsideWithItsContents)
{
    ASSERT_TRUE(databaseFile().getChildFile("inside.txt").create().wasOk());
    DatabaseHandler::setupDatabaseNow();
    const auto setAside = DatabaseHandler::setAsideAtStart();
    ASSERT_TRUE(setAside.has_value());
    EXPECT_EQ(setAside->reason, SetAsideDatabase::Reason::damaged);
    EXPECT_TRUE(setAside->file.getChildFile("inside.txt").existsAsFile());
    EXPECT_EQ(rowCounts(*DatabaseHandler::database()), seedCounts);
}

// The database folder is private like the app's other folders: a new one is made 0700 (its
// missing parents too), and an existing one that others could read is closed to them.
TEST_F(DatabaseFileTest, TheFolderIsPrivateToThisUser)
{
    const auto created = folder.getChildFile("new/data");
    const auto existing = folder.getChildFile("existing");
    ASSERT_TRUE(existing.createDirectory().wasOk());
    ASSERT_EQ(::chmod(existing.getFullPathName().toRawUTF8(), 0755), 0);

    for (const auto& directory : {created, existing}) {
        SCOPED_TRACE(directory.getFullPathName());
        DatabaseHandler::closeForTesting();
        DatabaseHandler::Environment environment;
        environment.directory = directory;
        DatabaseHandler::configure(environment);
        DatabaseHandler::setupDatabaseNow();
        ASSERT_NE(DatabaseHandler::database(), nullptr);

        struct stat status {};
        ASSERT_EQ(::stat(directory.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        EXPECT_EQ(status.st_uid, ::geteuid());
    }
    struct stat parent {};
    ASSERT_EQ(::stat(created.getParentDirectory().getFullPathName().toRawUTF8(), &parent), 0);
    EXPECT_EQ(parent.st_mode & 0777, 0700u);
}

TEST_F(DatabaseFileTest, AFolderOfAnotherUserIsRefused)
{
    const auto foreign = folder.getChildFile("foreign");
    ASSERT_TRUE(foreign.createDirectory().wasOk());
    if (::chown(foreign.getFullPathName().toRawUTF8(), 65534, 65534) != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";

    DatabaseHandler::Environment environment;
    environment.directory = foreign;
    DatabaseHandler::configure(environment);
    try {
        DatabaseHandler::setupDatabaseNow();
        FAIL() << "set-up should have failed";
    } catch (const DatabaseError& error) {
        EXPECT_THAT(error.what(), HasSubstr("belongs to another user"));
    }
    EXPECT_EQ(DatabaseHandler::database(), nullptr);
    EXPECT_FALSE(foreign.getChildFile("kelvanto_database.db").exists());
}

TEST_F(DatabaseFileTest, FailedUpgradeStepRollsBackTheWholeVersionChange)
{
    {
        auto old = openPlain();
        createSchemaOfVersion(*old, 2);
        old->execute("INSERT INTO libraries (id, name, version) VALUES (1, 'Standard', '1.0')");
        old->execute("INSERT INTO courses (id, title, description, summary, level, chapter_count) "
                     "VALUES (1, 'Basics', 'd', 's', 1, 4)");
        // A table that upgrade step 4 is about to create: that step fails after step 3 has run.
        old->execute("CREATE TABLE difficulties (id INTEGER PRIMARY KEY)");
    }

    // The file cannot be brought to the current version: it is set aside as it was, and a new one
    // made.
    DatabaseHandler::setupDatabaseNow();
    const auto setAside = DatabaseHandler::setAsideAtStart();
    ASSERT_TRUE(setAside.has_value());
    EXPECT_EQ(setAside->reason, SetAsideDatabase::Reason::damaged);
    EXPECT_EQ(rowCounts(*DatabaseHandler::database()), seedCounts);

    auto file = SqliteDatabase::open(setAside->file.getFullPathName().toStdString());
    EXPECT_EQ(file->userVersion(), 2);
    EXPECT_EQ(columnNames(*file, "courses"),
              (std::vector<std::string>{"id", "title", "description", "summary", "level", "chapter_count"}));
    EXPECT_TRUE(columnNames(*file, "assignments").empty());
    EXPECT_EQ(rowCount(*file, "courses"), 1);
    EXPECT_EQ(rowCount(*file, "libraries"), 1);
}

TEST_F(DatabaseFileTest, StartWithoutDrumKitResetsToSignedOutBuiltInKit)
{
    DatabaseHandler::setupDatabaseNow();
    {
        // A sign-in emptied the tables and stopped after storing one library of the account.
        auto& database = *DatabaseHandler::database();
        DatabaseHandler::deleteTablesNow(database);
        database.execute("INSERT INTO libraries (id, name, version) VALUES (2, 'Jazz', '1.2.0')");
        addAccountIndependentRows(database);
    }
    DatabaseHandler::closeForTesting();

    DatabaseHandler::setupDatabaseNow();

    auto database = DatabaseHandler::database();
    EXPECT_EQ(rowCounts(*database), withCounts(seedCounts, {{"assignments", 1}, {"failed_requests", 1}}));
    EXPECT_EQ(database->query("SELECT id FROM libraries").front()["id"], 1);
    EXPECT_EQ(preferencesCleared, 1);
    EXPECT_EQ(tokenSetsRemoved, 1);
}

TEST_F(DatabaseFileTest, FailingResetEndsSetupWithItsError)
{
    DatabaseHandler::setupDatabaseNow();
    DatabaseHandler::deleteTablesNow(*DatabaseHandler::database());
    DatabaseHandler::closeForTesting();
    DatabaseHandler::Environment environment;
    environment.directory = folder;
    environment.clearPreferences = [] {
        return runtime::failedTask(std::make_exception_ptr(std::runtime_error("the preference file is read-only")));
    };
    DatabaseHandler::configure(environment);

    EXPECT_THROW(
        {
            try {
                DatabaseHandler::setupDatabaseNow();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "the preference file is read-only");
                throw;
            }
        },
        std::runtime_error);
}

// A reset that fails part way leaves no kit behind, so the next start resets again and ends up
// with the whole built-in kit rather than a kit without its samples.
TEST_F(DatabaseFileTest, ResetThatFailsPartWayIsDoneAgainAtTheNextStart)
{
    DatabaseHandler::setupDatabaseNow();
    {
        auto& database = *DatabaseHandler::database();
        DatabaseHandler::deleteTablesNow(database);
        database.executeScript("CREATE TRIGGER refuse_samples BEFORE INSERT ON samples "
                               "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    }
    DatabaseHandler::closeForTesting();
    EXPECT_THROW(DatabaseHandler::setupDatabaseNow(), DatabaseError);
    EXPECT_EQ(rowCount(*DatabaseHandler::database(), "drum_kits"), 0);
    DatabaseHandler::database()->executeScript("DROP TRIGGER refuse_samples");
    DatabaseHandler::closeForTesting();

    DatabaseHandler::setupDatabaseNow();

    EXPECT_EQ(rowCounts(*DatabaseHandler::database()), seedCounts);
}

// Start-up and the stores use the asynchronous forms; they complete with the same results.
TEST_F(DatabaseFileTest, AsynchronousOperationsCompleteWithTheirResultOrError)
{
    auto setup = DatabaseHandler::setupDatabase();
    ASSERT_TRUE(pumpMessagesUntil([&] { return setup.isDone(); }));
    EXPECT_NO_THROW(setup.result());
    auto database = DatabaseHandler::database();
    ASSERT_NE(database, nullptr);

    // Statements issued later see the writes of an operation that nobody waited for.
    database->execute("INSERT INTO assignments (device_name, assignment_part_id, midi_note) VALUES ('TD-17', 1, 36)");
    (void)DatabaseHandler::deleteTables(*database);
    EXPECT_EQ(rowCount(*database, "drum_kits"), 0);

    auto reseed = [](std::shared_ptr<SqliteDatabase> connection) -> runtime::Task<void> {
        co_await DatabaseHandler::seedDatabase(*connection);
        co_await DatabaseHandler::seedDatabase(*connection);  // the ids are taken now
    }(database);
    ASSERT_TRUE(pumpMessagesUntil([&] { return reseed.isDone(); }));
    ASSERT_TRUE(reseed.hasFailed());
    try {
        std::rethrow_exception(reseed.failure());
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), runtime::ErrorKind::database);
        EXPECT_THAT(error.what(), HasSubstr("UNIQUE constraint failed: libraries.id"));
    }
    EXPECT_EQ(rowCount(*database, "samples"), 209);
    EXPECT_EQ(rowCount(*database, "assignments"), 1);

    DatabaseHandler::closeForTesting();
    DatabaseHandler::Environment environment;
    environment.directory = folder.getChildFile("plain/data");
    folder.getChildFile("plain").replaceWithText("a file where the folder should be");
    DatabaseHandler::configure(environment);
    auto failing = DatabaseHandler::setupDatabase();
    ASSERT_TRUE(pumpMessagesUntil([&] { return failing.isDone(); }));
    EXPECT_TRUE(failing.hasFailed());
    EXPECT_EQ(DatabaseHandler::database(), nullptr);
}

}  // namespace
}  // namespace kelvanto::testing
