/*
 * Hands the stores the open connection and builds the marks for their SQL value lists.
 */
#include "services/database/local_store.h"

#include "services/database/database_handler.h"

namespace kelvanto::local_store {

SqliteDatabase& database()
{
    const auto connection = DatabaseHandler::database();
    if (!connection)
        throw runtime::Error(runtime::ErrorKind::database, "The local database is not open yet");
    return *connection;
}

// A count of 0 gives an empty text, and SQLite takes "IN ()" as an empty list.
std::string placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t index = 0; index < count; ++index)
        text += index == 0 ? "?" : ", ?";
    return text;
}

}  // namespace kelvanto::local_store
