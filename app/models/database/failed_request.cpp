/*
 * Copies a queued request between its struct and a row map keyed by column name. The id, body and
 * account may be absent, so they are read as optionals and written through columnValue.
 */
#include "models/database/failed_request.h"

namespace kelvanto {

FailedRequest FailedRequest::fromJson(const ColumnMap& row)
{
    const ColumnReader columns(row, "failed_requests");
    return {
        .id = columns.optionalInteger("id"),
        .url = columns.text("url"),
        .method = columns.text("method"),
        .body = columns.optionalText("body"),
        .type = columns.integer("type"),
        .account = columns.optionalText("account"),
    };
}

ColumnMap FailedRequest::toJson() const
{
    return {
        {"id", columnValue(id)},     {"url", url},   {"method", method},
        {"body", columnValue(body)}, {"type", type}, {"account", columnValue(account)},
    };
}

}  // namespace kelvanto
