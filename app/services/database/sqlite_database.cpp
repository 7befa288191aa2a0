/*
 * Wraps SQLite's C interface so that connections, statements and transactions release what they
 * hold and failures arrive as exceptions. A query or a change prepares one statement, binds its
 * values, steps it to the end and finalises it on return, with rows copied out as column maps.
 * Inserts, updates and deletes build their SQL from checked, quoted names and bound values, but
 * take a where condition as it is given. A step or script that fails because the file cannot take
 * the write also tells the process-wide listener before it throws. A transaction rolls back on
 * destruction unless its commit succeeded.
 */
#include "services/database/sqlite_database.h"

#include <sqlite3.h>

#include <array>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvanto {

namespace {

// Statements appear in error messages so that a maintainer can tell which one failed; the
// bound values never do.
std::string describeStatement(std::string_view sql)
{
    constexpr std::size_t longest = 160;
    // A statement of 200 bytes shows its first 160 followed by "...".
    std::string text(sql.substr(0, longest));
    for (auto& character : text)
        if (character == '\n' || character == '\t')
            character = ' ';
    if (sql.size() > longest)
        text += "...";
    return text;
}

// SQLite makes its files with the umask's mode (usually 0644), and the files it keeps beside the
// database take the database's mode when they are made. So the database file is made (or set)
// 0600 before SQLite opens it, and side files left by an earlier run are set so too. A file that
// cannot be reached here is left to SQLite, which reports it.
void keepPrivate(const std::string& path)
{
    constexpr mode_t ownerOnly = S_IRUSR | S_IWUSR;
    if (path.empty() || path == ":memory:")
        return;
    // The mode passed to open counts only when the file is made. An existing file with 0644 keeps
    // that mode here and is set to 0600 through the descriptor below.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, ownerOnly);
    if (descriptor >= 0) {
        struct stat status {};
        if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0777) != ownerOnly)
            ::fchmod(descriptor, ownerOnly);
        ::close(descriptor);
    }
    for (const auto* suffix : std::array{"-wal", "-shm", "-journal"}) {
        const auto side = path + suffix;
        struct stat status {};
        // lstat does not follow links, so a symbolic link is not a regular file and is passed
        // over, as is a side file that does not exist.
        if (::lstat(side.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0777) != ownerOnly)
            ::chmod(side.c_str(), ownerOnly);
    }
}

// One listener serves every connection of the process. As a function-local static it is made on
// first use, whatever the order in which other static objects are set up.
SqliteDatabase::WriteRefusedListener& writeRefusedListener()
{
    static SqliteDatabase::WriteRefusedListener listener;
    return listener;
}

// A change the file could not take: the file or its disk is read-only, or the disk is full.
void reportIfWriteRefused(sqlite3* connection, int code)
{
    // Connections report extended codes, whose low byte is the primary code: 1032
    // (SQLITE_READONLY_DBMOVED) & 0xff is 8, SQLITE_READONLY.
    const int primary = code & 0xff;
    if ((primary != SQLITE_READONLY && primary != SQLITE_FULL) || !writeRefusedListener())
        return;
    const char* path = connection != nullptr ? sqlite3_db_filename(connection, "main") : nullptr;
    writeRefusedListener()(path != nullptr ? path : "",
                           primary == SQLITE_FULL ? SqliteDatabase::WriteRefusal::diskFull
                                                  : SqliteDatabase::WriteRefusal::readOnly);
}

// The connection's message describes its most recent failure, so it is used only when its code is
// the one being reported; otherwise SQLite's general text for the code has to do. The connection
// may be null after a failed open.
std::string errorText(sqlite3* connection, int code)
{
    if (connection != nullptr && sqlite3_extended_errcode(connection) == code)
        return sqlite3_errmsg(connection);
    return sqlite3_errstr(code);
}

// A semicolon counts as blank, so "SELECT 1;" followed by a line break is still one statement. A
// comment after the statement does not count as blank.
bool isBlank(std::string_view text)
{
    for (char character : text)
        if (character != ' ' && character != '\n' && character != '\t' && character != '\r' && character != ';')
            return false;
    return true;
}

std::string placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t index = 0; index < count; ++index)
        text += index == 0 ? "?" : ", ?";
    return text;
}

}  // namespace

DatabaseError::DatabaseError(int code, const std::string& message)
    : runtime::Error(runtime::ErrorKind::database, message),
      code_(code)
{
}

// SQLite cannot bind a table or column name, so names are pasted into the SQL. Only ASCII letters,
// digits and underscores pass, with no digit in front; a quote mark therefore cannot occur inside
// and needs no escaping. The quotes let a keyword such as order serve as a name.
std::string quotedIdentifier(std::string_view name)
{
    bool valid = !name.empty() && !(name.front() >= '0' && name.front() <= '9');
    for (char character : name) {
        const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
        const bool digit = character >= '0' && character <= '9';
        valid = valid && (letter || digit || character == '_');
    }
    if (!valid)
        throw DatabaseError(SQLITE_MISUSE, "\"" + std::string(name) + "\" is not a valid table or column name");
    std::string quoted = "\"";
    quoted += name;
    quoted += '"';
    return quoted;
}

// ---------------------------------------------------------------------------------------------
// SqliteStatement

SqliteStatement::SqliteStatement(sqlite3* connection, std::string_view sql)
    : connection_(connection)
{
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(connection_, sql.data(), static_cast<int>(sql.size()), &statement_, &tail);
    // After a failed prepare the statement is null, so finalising it does nothing and the
    // connection's error text is still there to be read.
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement_);
        throw DatabaseError(code, errorText(connection_, code) + ", in: " + describeStatement(sql));
    }
    const std::string_view rest = tail == nullptr ? std::string_view{} : sql.substr(static_cast<std::size_t>(tail - sql.data()));
    // SQLite compiles only the first statement and points tail past it, so a second one would be
    // dropped silently without this check. Empty text gives a null statement. The destructor does
    // not run when a constructor throws, hence the finalise here.
    if (statement_ == nullptr || !isBlank(rest)) {
        sqlite3_finalize(statement_);
        throw DatabaseError(SQLITE_MISUSE, "expected exactly one statement, in: " + describeStatement(sql));
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : connection_(other.connection_),
      statement_(other.statement_)
{
    // The moved-from object must let go of the handle, or both destructors would finalise it;
    // finalising null does nothing.
    other.statement_ = nullptr;
}

// SQLite gives the highest parameter number, not the number of marks: a statement that uses ?1
// twice and ?2, ?3 and ?4 once each counts 4.
int SqliteStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(statement_);
}

// Always throws, which is why step can end with this call and return nothing after it. The
// listener hears of a refused write before the exception leaves.
void SqliteStatement::fail(int code) const
{
    reportIfWriteRefused(connection_, code);
    throw DatabaseError(code, errorText(connection_, code) + ", in: " + describeStatement(sqlite3_sql(statement_)));
}

// Indexes start at 1. The JSON type of the value picks the SQLite type, and a boolean is stored as
// 1 or 0 because SQLite has no type for it.
void SqliteStatement::bind(int index, const SqlValue& value)
{
    int code = SQLITE_OK;
    switch (value.type()) {
    case SqlValue::value_t::null:
        code = sqlite3_bind_null(statement_, index);
        break;
    case SqlValue::value_t::boolean:
        code = sqlite3_bind_int64(statement_, index, value.get<bool>() ? 1 : 0);
        break;
    case SqlValue::value_t::number_integer:
        code = sqlite3_bind_int64(statement_, index, value.get<std::int64_t>());
        break;
    // The JSON parser reads every non-negative integer as unsigned, so ordinary ids come through
    // here too. Only values above 9223372036854775807 are refused, since the cast would make them
    // negative.
    case SqlValue::value_t::number_unsigned: {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw DatabaseError(SQLITE_RANGE,
                                "parameter " + std::to_string(index) +
                                    " is too large for a 64-bit integer, in: " + describeStatement(sqlite3_sql(statement_)));
        code = sqlite3_bind_int64(statement_, index, static_cast<std::int64_t>(number));
        break;
    }
    case SqlValue::value_t::number_float:
        code = sqlite3_bind_double(statement_, index, value.get<double>());
        break;
    case SqlValue::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the argument need not live until the
        // statement is stepped. Passing the size keeps zero bytes inside the text.
        code = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case SqlValue::value_t::object:
    case SqlValue::value_t::array:
    case SqlValue::value_t::binary:
    case SqlValue::value_t::discarded:
        throw DatabaseError(SQLITE_MISMATCH,
                            "parameter " + std::to_string(index) + " is a " + value.type_name() +
                                ", which a column cannot hold, in: " + describeStatement(sqlite3_sql(statement_)));
    }
    if (code != SQLITE_OK)
        fail(code);
}

// SQLite treats a parameter that was never bound as NULL, so a list that is too short would run
// and store or match nulls; the count is checked to stop that.
void SqliteStatement::bindAll(const SqlArguments& arguments)
{
    if (static_cast<int>(arguments.size()) != parameterCount())
        throw DatabaseError(SQLITE_RANGE,
                            "the statement takes " + std::to_string(parameterCount()) + " parameters but got " +
                                std::to_string(arguments.size()) + ", in: " + describeStatement(sqlite3_sql(statement_)));
    for (std::size_t index = 0; index < arguments.size(); ++index)
        bind(static_cast<int>(index) + 1, arguments[index]);
}

// True means that a row is ready for row() to read, false that the statement has finished. Every
// other code, a busy database included, becomes an exception.
bool SqliteStatement::step()
{
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    fail(code);
}

ColumnMap SqliteStatement::row() const
{
    ColumnMap values = ColumnMap::object();
    const int count = sqlite3_column_count(statement_);
    for (int column = 0; column < count; ++column) {
        const char* name = sqlite3_column_name(statement_, column);
        // The map is keyed by column name, so of two result columns with the same name the later
        // one wins. A join that needs both ids has to rename them with AS.
        auto& value = values[name == nullptr ? std::string() : std::string(name)];
        // The type is that of the stored value, not the column's declared one, so a boolean that
        // was bound as 1 comes back as the integer 1.
        switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            value = static_cast<std::int64_t>(sqlite3_column_int64(statement_, column));
            break;
        case SQLITE_FLOAT:
            value = sqlite3_column_double(statement_, column);
            break;
        case SQLITE_TEXT: {
            // The text is fetched before its length, because the fetch may convert it and the
            // length must be that of the UTF-8 form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
            value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
            break;
        }
        case SQLITE_BLOB: {
            // An empty blob comes as a null pointer with size 0, which gives an empty vector.
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
            value = SqlValue::binary(std::vector<std::uint8_t>(bytes, bytes + size));
            break;
        }
        default:
            value = nullptr;
        }
    }
    return values;
}

// Bound values stay in place for the next run. The code SQLite returns here repeats the failure of
// the last step, which has already been thrown.
void SqliteStatement::reset()
{
    sqlite3_reset(statement_);
}

// ---------------------------------------------------------------------------------------------
// SqliteDatabase

std::shared_ptr<SqliteDatabase> SqliteDatabase::open(const std::string& path)
{
    keepPrivate(path);
    sqlite3* connection = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a connection even when opening fails. It has to be closed, and the
    // reason must be read from it before that.
    if (code != SQLITE_OK) {
        const std::string reason = errorText(connection, code);
        sqlite3_close(connection);
        throw DatabaseError(code, "Could not open the database file " + path + ": " + reason);
    }
    // From here on error codes carry the detailed cause, so code that compares them with a primary
    // code must mask the low byte first.
    sqlite3_extended_result_codes(connection, 1);
    return std::shared_ptr<SqliteDatabase>(new SqliteDatabase(connection, path));
}

SqliteDatabase::SqliteDatabase(sqlite3* connection, std::string path)
    : connection_(connection),
      path_(std::move(path))
{
}

SqliteDatabase::~SqliteDatabase()
{
    // Statements are finalised by their owners before this point, so the close cannot be busy.
    sqlite3_close_v2(connection_);
}

// Replaces any earlier listener; an empty one turns the reports off.
void SqliteDatabase::setWriteRefusedListener(WriteRefusedListener listener)
{
    writeRefusedListener() = std::move(listener);
}

SqliteStatement SqliteDatabase::prepare(std::string_view sql)
{
    return SqliteStatement(connection_, sql);
}

int SqliteDatabase::execute(std::string_view sql, const SqlArguments& arguments)
{
    auto statement = prepare(sql);
    statement.bindAll(arguments);
    // Rows are thrown away, but the statement must be stepped to its end for all of its work to be
    // done.
    while (statement.step()) {}
    // This count means something only after an INSERT, UPDATE or DELETE; after other statements,
    // such as BEGIN, it still holds the number from an earlier change. Rows removed by a foreign
    // key cascade are not in it.
    return sqlite3_changes(connection_);
}

void SqliteDatabase::executeScript(std::string_view sql)
{
    // sqlite3_exec needs a text that ends in a zero byte, which a string_view does not promise. It
    // stops at the first failing statement, and those before it stay in effect unless a
    // surrounding transaction is rolled back.
    const std::string text(sql);
    char* message = nullptr;
    const int code = sqlite3_exec(connection_, text.c_str(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        const std::string reason = message != nullptr ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        reportIfWriteRefused(connection_, code);
        throw DatabaseError(code, reason + ", in: " + describeStatement(sql));
    }
}

std::vector<ColumnMap> SqliteDatabase::query(std::string_view sql, const SqlArguments& arguments)
{
    auto statement = prepare(sql);
    statement.bindAll(arguments);
    std::vector<ColumnMap> rows;
    while (statement.step())
        rows.push_back(statement.row());
    return rows;
}

// With ignore, the columns id and name for the table sounds give INSERT OR IGNORE INTO "sounds"
// ("id", "name") VALUES (?, ?). The result is the new row's rowid, or 0 when the row was ignored.
std::int64_t SqliteDatabase::insert(std::string_view table, const ColumnMap& values, OnConflict onConflict)
{
    if (!values.is_object())
        throw DatabaseError(SQLITE_MISUSE, "a row to insert into " + std::string(table) + " must be a column map");
    std::string sql = "INSERT ";
    if (onConflict == OnConflict::replace)
        sql += "OR REPLACE ";
    else if (onConflict == OnConflict::ignore)
        sql += "OR IGNORE ";
    sql += "INTO " + quotedIdentifier(table);
    SqlArguments arguments;
    // SQL allows no empty column list, so a row without values takes this form.
    if (values.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        std::string columns;
        for (const auto& [column, value] : values.items()) {
            columns += (columns.empty() ? "" : ", ") + quotedIdentifier(column);
            arguments.push_back(value);
        }
        sql += " (" + columns + ") VALUES (" + placeholders(arguments.size()) + ")";
    }
    // An ignored row leaves the last rowid at that of an earlier insert, so it must not be
    // returned.
    if (execute(sql, arguments) == 0)
        return 0;
    return sqlite3_last_insert_rowid(connection_);
}

int SqliteDatabase::update(std::string_view table, const ColumnMap& values, std::string_view where,
                           const SqlArguments& whereArguments)
{
    if (!values.is_object() || values.empty())
        throw DatabaseError(SQLITE_MISUSE, "an update of " + std::string(table) + " needs at least one column");
    std::string sql = "UPDATE " + quotedIdentifier(table) + " SET ";
    SqlArguments arguments;
    for (const auto& [column, value] : values.items()) {
        sql += (arguments.empty() ? "" : ", ") + quotedIdentifier(column) + " = ?";
        arguments.push_back(value);
    }
    // An empty condition changes every row.
    if (!where.empty())
        sql += " WHERE " + std::string(where);
    // The condition's values follow the new column values because plain marks are numbered from
    // left to right: with two columns and "id = ?", the id is parameter 3. A condition written
    // with ?1 would get the first column's value instead.
    arguments.insert(arguments.end(), whereArguments.begin(), whereArguments.end());
    return execute(sql, arguments);
}

int SqliteDatabase::deleteRows(std::string_view table, std::string_view where, const SqlArguments& whereArguments)
{
    std::string sql = "DELETE FROM " + quotedIdentifier(table);
    // Without a condition the whole table is emptied.
    if (!where.empty())
        sql += " WHERE " + std::string(where);
    return execute(sql, whereArguments);
}

// Copies the write-ahead log into the database file and cuts the log to zero length. Another
// connection that is still reading or writing can make this fail as busy.
void SqliteDatabase::checkpoint()
{
    const int code = sqlite3_wal_checkpoint_v2(connection_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK)
        throw DatabaseError(code, "Could not checkpoint the database file " + path_ + ": " + errorText(connection_, code));
}

// SQLite keeps this number in the file for the application's use; it is 0 in a new database.
std::int64_t SqliteDatabase::userVersion()
{
    const auto rows = query("PRAGMA user_version");
    return rows.empty() ? 0 : rows.front().front().get<std::int64_t>();
}

void SqliteDatabase::setUserVersion(std::int64_t version)
{
    // A pragma takes no parameters; the version is a number we produce ourselves.
    execute("PRAGMA user_version = " + std::to_string(version));
}

bool SqliteDatabase::inTransaction() const
{
    // Autocommit is off exactly while a transaction is open, so this also sees one begun by plain
    // SQL.
    return sqlite3_get_autocommit(connection_) == 0;
}

// ---------------------------------------------------------------------------------------------
// SqliteTransaction

SqliteTransaction::SqliteTransaction(SqliteDatabase& database, TransactionKind kind)
    : database_(database)
{
    // Immediate takes the write lock now, while deferred waits until the first statement needs a
    // lock. SQLite does not nest BEGIN, so starting a second transaction on the same connection
    // throws.
    switch (kind) {
    case TransactionKind::deferred:
        database_.execute("BEGIN DEFERRED");
        break;
    case TransactionKind::immediate:
        database_.execute("BEGIN IMMEDIATE");
        break;
    case TransactionKind::exclusive:
        database_.execute("BEGIN EXCLUSIVE");
        break;
    }
}

SqliteTransaction::~SqliteTransaction()
{
    // Some errors (a full disk, for one) end the transaction themselves; roll back only when
    // one is still open.
    if (open_ && database_.inTransaction())
        sqlite3_exec(database_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit()
{
    database_.execute("COMMIT");
    // Reached only when COMMIT succeeded. If it throws, for example because the database is busy,
    // open_ stays true and the destructor rolls back.
    open_ = false;
}

}  // namespace kelvanto
