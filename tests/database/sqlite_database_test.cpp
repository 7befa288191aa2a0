// The SQLite wrapper: values travel only as bound parameters, names only as plain identifiers,
// a transaction that does not finish leaves nothing behind, and the file and the files beside it
// are readable by their owner only.
#include "database_test_support.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace kelvanto::testing {
namespace {

using ::testing::HasSubstr;

// Gives each test its own items table. The id column is an INTEGER PRIMARY KEY, so SQLite picks an
// id when an insert leaves it out and refuses one that is already taken. The tests below rely on
// both.
class SqliteDatabaseTest : public DatabaseFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before openPlain() is called.
        DatabaseFolderTest::SetUp();
        database = openPlain();
        database->execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, amount REAL, flag INTEGER)");
    }

    std::shared_ptr<SqliteDatabase> database;
};

TEST_F(SqliteDatabaseTest, ValuesStayDataWhateverTheyContain)
{
    // Pasted into SQL text, the quote and bracket would end the literal and the value list, the
    // DROP would run as a second statement, and the dashes would comment out the rest.
    const std::string hostile = "x'); DROP TABLE items; --";
    const auto id = database->insert("items", ColumnMap{{"name", hostile}, {"amount", 2.5}, {"flag", true}});
    // The text is bound here in the WHERE clause too, and nullptr has to be stored as NULL.
    database->update("items", ColumnMap{{"amount", nullptr}}, "name = ?", {hostile});

    const auto rows = database->query("SELECT * FROM items WHERE id = ?", {id});
    ASSERT_EQ(rows.size(), 1u);
    // The flag went in as true and comes back as 1, because SQLite has no separate boolean storage
    // type.
    EXPECT_EQ(rows.front(), (ColumnMap{{"id", id}, {"name", hostile}, {"amount", nullptr}, {"flag", 1}}));
    EXPECT_EQ(database->deleteRows("items", "name = ?", {hostile}), 1);
}

TEST_F(SqliteDatabaseTest, RefusesWhatCannotBeBoundOrNamed)
{
    // Each entry pairs a call with a fragment of the error it must raise. The calls run in order
    // on one database.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] {
             database->insert("items; DROP TABLE items", ColumnMap{{"name", "a"}});
         },
         "is not a valid table or column name"},
        {[&] {
             database->insert("items", ColumnMap{{"name\" TEXT, \"x", "a"}});
         },
         "is not a valid table or column name"},
        {[&] {
             database->insert("items", ColumnMap{{"name", ColumnMap::array({1, 2})}});
         },
         "which a column cannot hold"},
        {[&] { database->query("SELECT * FROM items WHERE id = ?", {}); }, "takes 1 parameters but got 0"},
        {[&] { database->execute("DELETE FROM items; DROP TABLE items"); }, "expected exactly one statement"},
        {[&] { database->execute("SELECT * FROM missing"); }, "no such table: missing"},
        {[&] {
             // The first insert succeeds and its row stays. Only the second one clashes, and the
             // message is SQLite's own.
             database->insert("items", ColumnMap{{"id", 1}});
             database->insert("items", ColumnMap{{"id", 1}});
         },
         "UNIQUE constraint failed: items.id"},
    };
    for (const auto& [call, message] : cases) {
        try {
            // A call that returns normally reaches ADD_FAILURE, which records the failure and lets
            // the loop go on to the next case.
            call();
            ADD_FAILURE() << "no error for: " << message;
        } catch (const DatabaseError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message));
        }
    }
    // Still four columns: neither a DROP nor the column hidden in the quoted name got through.
    EXPECT_EQ(columnNames(*database, "items").size(), 4u);
}

TEST_F(SqliteDatabaseTest, TransactionKeepsAllOrNothing)
{
    // The fourth step repeats id 1 and throws, so the three steps before it have to be undone.
    EXPECT_THROW(runInTransaction(*database, TransactionKind::exclusive,
                                  [&] {
                                      database->insert("items", ColumnMap{{"id", 1}});
                                      // Schema changes and the user version belong to an SQLite
                                      // transaction just as rows do, so a rollback must restore
                                      // them as well.
                                      database->execute("ALTER TABLE items ADD COLUMN extra INTEGER");
                                      database->setUserVersion(9);
                                      database->insert("items", ColumnMap{{"id", 1}});
                                  }),
                 DatabaseError);
    // SQLite does not nest BEGIN, so a transaction left open here would block the next one.
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(rowCount(*database, "items"), 0);
    EXPECT_EQ(columnNames(*database, "items").size(), 4u);
    EXPECT_EQ(database->userVersion(), 0);

    // The callback's result, the new row id, is handed back through runInTransaction.
    const auto id = runInTransaction(*database, TransactionKind::immediate, [&] {
        return database->insert("items", ColumnMap{{"name", "kept"}});
    });
    EXPECT_EQ(database->query("SELECT name FROM items WHERE id = ?", {id}).front()["name"], "kept");
}

// The mode of a file, or -1 when it is missing.
int modeOf(const juce::File& file)
{
    struct stat status {};
    // The mask drops the file type bits, so a regular file that only its owner can read and write
    // compares equal to 0600.
    return ::stat(file.getFullPathName().toRawUTF8(), &status) == 0 ? static_cast<int>(status.st_mode & 0777) : -1;
}

// The suffix goes after the whole name, extension included, as SQLite names its log and index. An
// empty suffix gives the database file itself.
juce::File besideFile(const juce::File& file, const char* suffix)
{
    return juce::File(file.getFullPathName() + suffix);
}

TEST_F(DatabaseFolderTest, TheFileAndItsLogAndIndexAreOwnerOnlyWhateverTheUmask)
{
    // A umask of 022 leaves read permission for group and others in place, so owner-only modes
    // cannot come from the umask.
    const auto previousMask = ::umask(022);
    const auto expectOwnerOnly = [&] {
        for (const auto* suffix : {"", "-wal", "-shm"}) {
            SCOPED_TRACE(suffix);
            EXPECT_EQ(modeOf(besideFile(databaseFile(), suffix)), 0600);
        }
    };
    // Stays open to the end of the test, because SQLite normally removes the log and index when
    // the last connection closes.
    auto first = openPlain();
    first->query("PRAGMA journal_mode = WAL");
    first->execute("CREATE TABLE notes (text TEXT)");
    first->execute("INSERT INTO notes VALUES ('a')");
    {
        SCOPED_TRACE("made new");
        expectOwnerOnly();
    }

    // Files that an earlier version of the app left with the umask's modes (still open there, as
    // after a crash) are made private by the next opening.
    for (const auto* suffix : {"", "-wal", "-shm"})
        ASSERT_EQ(::chmod(besideFile(databaseFile(), suffix).getFullPathName().toRawUTF8(), 0644), 0);
    auto second = openPlain();
    // Reading the row through the second connection shows that the database still works once the
    // modes are tightened.
    EXPECT_EQ(second->query("SELECT text FROM notes").size(), 1u);
    {
        SCOPED_TRACE("found readable to others");
        expectOwnerOnly();
    }
    ::umask(previousMask);
}

}  // namespace
}  // namespace kelvanto::testing
