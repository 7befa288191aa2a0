#pragma once
// A small wrapper around SQLite's C API for the app's one local database: an open connection,
// prepared statements with bound parameters, and transactions that roll back on failure.
// Every value that comes from outside goes in as a bound parameter; table and column names,
// which cannot be bound, are accepted only as plain identifiers.

#include "models/database/column_map.h"
#include "runtime/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kelvanto {

// One value of a column or a parameter: null, integer, real or text. A boolean binds as 1 or 0.
using SqlValue = ColumnMap;
using SqlArguments = std::vector<SqlValue>;

// A failure reported by SQLite (or by the wrapper, for a value it cannot bind). `code` is
// SQLite's extended result code.
class DatabaseError : public runtime::Error {
public:
    DatabaseError(int code, const std::string& message);
    int code() const { return code_; }

private:
    int code_;
};

// A prepared statement. Bind its parameters, then step through its rows.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* connection, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds `value` to parameter `index` (1-based).
    void bind(int index, const SqlValue& value);
    // Binds the arguments to parameters 1, 2, ... in order; their count must match.
    void bindAll(const SqlArguments& arguments);

    // Runs the statement to its next row: true when a row is ready, false when it has finished.
    bool step();
    // The current row as a column map.
    ColumnMap row() const;
    // Rewinds the statement so that it can run again; the bindings stay.
    void reset();

    int parameterCount() const;

private:
    [[noreturn]] void fail(int code) const;

    sqlite3* connection_;
    sqlite3_stmt* statement_ = nullptr;
};

enum class OnConflict { abort, replace, ignore };

enum class TransactionKind { deferred, immediate, exclusive };

// An open database file. Move-only; closing happens when the last owner lets go.
class SqliteDatabase {
public:
    // Opens the file, creating it when it is missing. The file and the journal, log and index
    // files SQLite keeps beside it are readable by their owner only (0600, whatever the umask),
    // like every other file of the app. Throws DatabaseError when the file cannot be opened.
    static std::shared_ptr<SqliteDatabase> open(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const std::string& path() const { return path_; }

    // Runs one statement to the end and returns how many rows it changed.
    int execute(std::string_view sql, const SqlArguments& arguments = {});
    // Runs several statements without parameters (schema text).
    void executeScript(std::string_view sql);
    // Runs one query and returns all of its rows.
    std::vector<ColumnMap> query(std::string_view sql, const SqlArguments& arguments = {});

    // Inserts one row from a column map and returns its row id (0 when OnConflict::ignore kept
    // the row out).
    std::int64_t insert(std::string_view table, const ColumnMap& values, OnConflict onConflict = OnConflict::abort);
    // Updates the rows matching `where` (a condition with ? placeholders, or empty for every
    // row) with the column map; returns how many rows changed.
    int update(std::string_view table, const ColumnMap& values, std::string_view where = {},
               const SqlArguments& whereArguments = {});
    // Deletes the rows matching `where` (or every row); returns how many went.
    int deleteRows(std::string_view table, std::string_view where = {}, const SqlArguments& whereArguments = {});

    // Copies every change in the write-ahead log into the file and empties the log, so that no
    // earlier version of a page stays behind in either. Throws DatabaseError when a statement
    // still reads.
    void checkpoint();

    std::int64_t userVersion();
    void setUserVersion(std::int64_t version);

    bool inTransaction() const;
    sqlite3* handle() const { return connection_; }

    SqliteStatement prepare(std::string_view sql);

    // Told about every change that SQLite could not write to a file, with the file's path and
    // why, before the statement fails. One for the process; empty by default.
    enum class WriteRefusal { readOnly, diskFull };
    using WriteRefusedListener = std::function<void(const std::string& path, WriteRefusal why)>;
    static void setWriteRefusedListener(WriteRefusedListener listener);

private:
    SqliteDatabase(sqlite3* connection, std::string path);

    sqlite3* connection_;
    std::string path_;
};

// Begins a transaction on construction; commit() makes it permanent, and leaving the scope
// without commit() rolls every change back.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& database, TransactionKind kind = TransactionKind::deferred);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteDatabase& database_;
    bool open_ = true;
};

// Runs `body` inside a transaction: committed when it returns, rolled back when it throws.
template <typename Body> auto runInTransaction(SqliteDatabase& database, TransactionKind kind, Body&& body)
{
    SqliteTransaction transaction(database, kind);
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        transaction.commit();
    } else {
        auto result = body();
        transaction.commit();
        return result;
    }
}

// Quotes a table or column name after checking that it is a plain identifier (letters, digits,
// underscores, not starting with a digit). Throws DatabaseError otherwise.
std::string quotedIdentifier(std::string_view name);

}  // namespace kelvanto
